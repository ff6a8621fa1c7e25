/*
 * Checks small values that the application core hands out: alerts and their messages, the
 * identifiers and folders of the bundle, and the description of the resource server. The address
 * test runs a table of accepted and refused addresses through one function, which returns either
 * nothing or the text of the problem.
 */
#include <gtest/gtest.h>

#include "Chemistry/Catalogs/TypeCatalogError.hpp"
#include "Velorametrics/Core/Application/AppInfo.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"
#include "Velorametrics/Core/Settings/AppResources.hpp"

namespace velorametrics {
namespace {

TEST(Alerts, AreNewEveryTimeAndSayWhatTheErrorMeans) {
    const platform::Alert a("Title", std::optional<std::string>("text"));
    const platform::Alert b("Title", std::optional<std::string>("text"));
    // Equal contents do not make equal alerts; each one has an identity of its own, so the same
    // error shown twice counts as two alerts.
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(platform::Alert("Only a title").message);

    // An exception pointer keeps the concrete error type, so the alert can choose its text by
    // type: the details of a ProjectError, the description of the others.
    const std::vector<std::pair<std::exception_ptr, std::string>> cases{
        {std::make_exception_ptr(ProjectError(ProjectError::ErrorType::fileOperationError, "the details")),
         "the details"},
        {std::make_exception_ptr(LineError::notImplemented("fitting")), "Feature not implemented yet: fitting"},
        {std::make_exception_ptr(LineError::failedReferenceDbAccess()), "Failed to access reference DB."},
        {std::make_exception_ptr(platform::Error("plain")), "plain"},
    };
    for (const auto& [error, message] : cases) EXPECT_EQ(platform::Alert("T", error).message, message);
}

TEST(BundleValues, ComeFromTheBuild) {
    EXPECT_EQ(AppInfo::bundleIdentifier(), "edu.Marnwick.Vexa.Tolvo.Velorametrics");
    EXPECT_FALSE(AppInfo::appGroupIdentifier().empty());
    EXPECT_NE(AppInfo::appGroupIdentifier(), AppInfo::bundleIdentifier());
    // stoll() throws if the build string does not begin with a number, so this line also fails for
    // a purely textual build.
    EXPECT_EQ(AppInfo::buildNumber(), std::stoll(AppInfo::buildString()));
    EXPECT_FALSE(AppInfo::versionString().empty());
    // The two folders are distinct, both directly inside the user's data folder.
    EXPECT_NE(AppInfo::appGroupContainerURL(), AppInfo::applicationSupportDirectory().parent_path());
    EXPECT_EQ(AppInfo::appGroupContainerURL().parent_path(), AppInfo::applicationSupportDirectory().parent_path());
}

TEST(Resources, TheDescriptorPointsAtTheResourceServer) {
    auto resources = AppResources::configured();
    EXPECT_TRUE(resources.needsToFetchResources);
    EXPECT_TRUE(AppResources::builtInHost().starts_with("https://"));
    EXPECT_TRUE(resources.resourcesToFetch().empty());
    resources.setResourcesToFetch({"files.json", "reference.sqlite"});
    EXPECT_EQ(resources.resourcesToFetch().size(), 2u);
    // configured() hands out a fresh value, so the two names set above stay in the local one.
    EXPECT_TRUE(AppResources::configured().resourcesToFetch().empty()) << "a copy";
}

TEST(Resources, AnAddressIsHTTPSOrPlainHTTPToThisMachineOnly) {
    const std::pair<const char*, bool> cases[]{
        {"https://lab.example.org/VelorametricsResources", true},
        {"HTTPS://Lab.Example.org:8443/R", true},
        {"http://127.0.0.1:8080/VelorametricsResources", true},
        {"http://localhost/R", true},
        {"http://[::1]:9000/R", true},
        {"http://lab.example.org/R", false},
        {"http://127.0.0.1.lab.example.org/R", false}, // a name, not this machine
        {"http://127.0.0.256/R", false},
        {"http://127.0.0/R", false},
        {"http://127.0.0.1@lab.example.org/R", false},
        {"ftp://lab.example.org/R", false},
        {"lab.example.org/R", false},
        {"https:///R", false},
        {"https://lab.example.org/a b", false},
        {"", false},
    };
    for (const auto& [address, accepted] : cases) {
        const auto problem = AppResources::addressProblem(address);
        // No problem means accepted, hence the negation.
        EXPECT_EQ(!problem, accepted) << address;
        if (problem) {
            // The message repeats the address as it was given, so the empty one leaves two spaces
            // in a row.
            EXPECT_EQ(*problem, "The resources host " + std::string(address) +
                                    " is neither an HTTPS address nor an HTTP address of this machine.");
        }
    }
}

} // namespace
} // namespace velorametrics
