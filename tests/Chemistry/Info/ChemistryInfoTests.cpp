#include <fstream>

#include <gtest/gtest.h>

#include "Chemistry/Info/ChemistryInfo.hpp"

using chemistry::ChemistryInfo;

TEST(ChemistryInfo, BuildNumberAcceptsOnlyASignedDecimalInteger) {
    const std::pair<const char*, std::int64_t> cases[] = {
        {"1234", 1234}, {"+7", 7}, {"-3", -3}, {"0042", 42}, {"1.2", 0}, {"2025.1", 0}, {"", 0}, {"+", 0}, {"-", 0},
        {"+-1", 0}, {"--1", 0}, {" 1", 0}, {"1 ", 0}, {"12a", 0}, {"9223372036854775807", 9223372036854775807},
        {"9223372036854775808", 0}, {"-9223372036854775808", INT64_MIN},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ChemistryInfo::parseBuildNumber(text), expected) << text;
    EXPECT_EQ(ChemistryInfo::buildNumber(), ChemistryInfo::parseBuildNumber(ChemistryInfo::bundleVersion()));
}

namespace {

void writeInterface(const std::filesystem::path& root, const std::string& name, const std::string& address,
                    int type) {
    std::filesystem::create_directories(root / name);
    std::ofstream(root / name / "address") << address << "\n";
    std::ofstream(root / name / "type") << type << "\n";
}

} // namespace

TEST(ChemistryInfo, MachineIdentifierIsTheFirstNonLoopbackSixByteAddressInNameOrder) {
    const auto root = std::filesystem::temp_directory_path() / ("chemistry-info-net-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    writeInterface(root, "lo", "00:00:00:00:00:00", 772);
    EXPECT_EQ(ChemistryInfo::machineIdentifier(root), "");

    writeInterface(root, "wlan0", "0A:1B:2C:3D:4E:5F", 1);
    writeInterface(root, "ib0", "80:00:00:48:fe:80:00:00:00:00:00:00:00:00:00:00:00:00:00:00", 32); // 20 bytes
    writeInterface(root, "dummyloop", "12:34:56:78:9a:bc", 772);
    const auto identifier = ChemistryInfo::machineIdentifier(root);
    EXPECT_EQ(identifier, "0a:1b:2c:3d:4e:5f");
    EXPECT_EQ(identifier.size(), 17u);

    writeInterface(root, "eth0", "02:42:ac:11:00:02", 1);
    EXPECT_EQ(ChemistryInfo::machineIdentifier(root), "02:42:ac:11:00:02");
    EXPECT_EQ(ChemistryInfo::machineIdentifier(root / "missing"), "");
    std::filesystem::remove_all(root);
}

TEST(ChemistryInfo, MachineIdentifierPrefersPhysicalInterfaces) {
    // A fake /sys/class/net: a bridge and a container interface sort before the hardware by name.
    const auto root = std::filesystem::temp_directory_path() / ("chemistry-info-phys-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    writeInterface(root, "br-5f2a", "02:42:0a:00:00:01", 1);
    std::filesystem::create_directories(root / "br-5f2a" / "bridge");
    writeInterface(root, "docker0", "02:42:0a:00:00:02", 1);
    writeInterface(root, "veth12ab", "02:42:0a:00:00:03", 1);
    EXPECT_EQ(ChemistryInfo::machineIdentifier(root), "02:42:0a:00:00:01"); // only virtual ones: by name

    writeInterface(root, "wlp3s0", "3c:22:fb:00:00:09", 1);
    std::filesystem::create_directories(root / "wlp3s0" / "device");
    writeInterface(root, "enp0s31f6", "3c:22:fb:00:00:07", 1);
    std::filesystem::create_directory_symlink("../../devices/pci0000:00/0000:00:1f.6", root / "enp0s31f6" / "device");
    EXPECT_EQ(ChemistryInfo::machineIdentifier(root), "3c:22:fb:00:00:07"); // dangling link: still physical

    writeInterface(root, "eth9", "not an address", 1);
    std::filesystem::create_directories(root / "eth9" / "device");
    EXPECT_EQ(ChemistryInfo::machineIdentifier(root), "3c:22:fb:00:00:07");
    std::filesystem::remove_all(root);
}

TEST(ChemistryInfo, MachineIdentifierCanBeInjected) {
    ChemistryInfo::setMachineIdentifier("aa:bb:cc:dd:ee:ff");
    EXPECT_EQ(ChemistryInfo::machineIdentifier(), "aa:bb:cc:dd:ee:ff");
    ChemistryInfo::setMachineIdentifier("");
    EXPECT_EQ(ChemistryInfo::machineIdentifier(), "");
    ChemistryInfo::setMachineIdentifier(std::nullopt);
    EXPECT_EQ(ChemistryInfo::machineIdentifier(), ChemistryInfo::machineIdentifier("/sys/class/net"));
}

TEST(ChemistryInfo, ElementsResourceIsFound) {
    const auto url = ChemistryInfo::elementsURL();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->filename(), "Elements.plist");
}
