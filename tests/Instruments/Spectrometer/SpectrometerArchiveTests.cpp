/*
 * Exercises how a Spectrometer is stored and found again: as a property list record, as a keyed
 * archive file, in a folder of archives, from the shipped list and from a loose dictionary. Small
 * helpers turn a spectrometer into an editable record and back, so a test can drop or alter keys
 * between the two steps. The archive folder, the list of known spectrometers and the location of
 * the shipped list are class-level state, so tests that change them hold a reset guard or restore
 * the value at the end. The folder has to be set before anything is saved, listed or removed.
 * Failures are told apart by error kind and by message text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "Instruments/Spectrometer/InstrumentInfo.hpp"
#include "Instruments/Spectrometer/Spectrometer.hpp"
#include "Instruments/Spectrometer/SpectrometerTestSupport.hpp"
#include "LogCapture.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Foundation/Files.hpp"
#include "TemporaryFolder.hpp"

using namespace instruments;

namespace {

// The property list decoder is asked for a type that decodes to itself by value, while
// Spectrometer::decode hands back a shared pointer. This wrapper carries that pointer through the
// decoder.
struct Decoded {
    std::shared_ptr<Spectrometer> spectrometer;
    static Decoded decode(platform::Decoder& decoder) { return {Spectrometer::decode(decoder)}; }
};

// Matches whole messages, so a test has to give the exact text; a longer message that contains it
// does not count. The messages are held in a local so that both iterators belong to the same
// container.
bool logged(const testsupport::LogCapture& log, const std::string& message) {
    const auto all = log.messages();
    return std::find(all.begin(), all.end(), message) != all.end();
}

// Encodes to a value tree without going through bytes. The caller gets its own dictionary and can
// erase or replace keys without touching the spectrometer.
platform::PlistValue::Dictionary recordOf(const Spectrometer& s) {
    return platform::PropertyListEncoder().encodeToValue(s).asDictionary();
}

// Lets a DecodingError pass through to the caller, which the tests for missing and mistyped keys
// depend on.
std::shared_ptr<Spectrometer> decoded(const platform::PlistValue::Dictionary& record) {
    return platform::PropertyListDecoder().decode<Decoded>(platform::PlistValue(record)).spectrometer;
}

// An archive as the program writes it, holding any record.
void writeRecordArchive(const std::filesystem::path& file, const platform::PlistValue& record) {
    // Two layers are needed: the record becomes a binary property list first, and those bytes
    // become the data root of the keyed archive.
    const auto bytes = platform::KeyedArchiver::archivedData(platform::ArchiveValue(record.toBinary()));
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when the function returns.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Builds the object in memory only; nothing reaches the disk until the caller invokes save on the
// result.
std::shared_ptr<Spectrometer> archived(const std::string& family, std::int64_t version, const std::string& name) {
    auto s = std::make_shared<Spectrometer>();
    s->setFamily(family);
    s->setVersion(version);
    s->setName(name);
    // The same catalog version that save stamps on a spectrometer.
    s->setCatalogVersion(2.0f);
    return s;
}

} // namespace

TEST(SpectrometerCoding, RecordRoundTripKeepsEveryValue) {
    const Spectrometer original(testsupport::sampleValues());
    // The copy is built from the record alone, so a value that is written but not read, or read
    // under another key, shows up as a difference.
    const auto copy = decoded(recordOf(original));
    testsupport::expectSameValues(*copy, original);
}

TEST(SpectrometerCoding, OptionalKeysAndFallbacks) {
    const Spectrometer original(testsupport::sampleValues());
    auto record = recordOf(original);
    // Reading has to cope without these keys. A key outside this group, such as name, fails the
    // whole record when it is missing.
    for (const char* key : {"uuid", "eventDataSource", "accelerationLength", "reflectronLength",
                            "gainStageWaveformDefinition", "isGainStage", "notes", "targetMaterial"})
        record.erase(key);
    // An absent optional has two spellings, a missing key and the text "$null". Two of the four
    // optionals checked below use the first and two use the second.
    record["impactTarget"] = "$null";
    record["orbitObservables"] = "$null";
    record["id"] = 12; // never read
    // The same record is decoded twice to show that a missing uuid is replaced by a fresh one on
    // each read, not by a fixed fallback.
    const auto a = decoded(record), b = decoded(record);
    EXPECT_NE(a->uuid(), original.uuid());
    EXPECT_NE(a->uuid(), b->uuid());
    EXPECT_EQ(a->eventDataSource(), EventDataSource::scopeData);
    EXPECT_EQ(a->accelerationLength(), 0.0);
    EXPECT_EQ(a->reflectronLength(), 0.0);
    // This flag falls back to true, so a record without the key still describes a gain stage.
    EXPECT_TRUE(a->isGainStage());
    EXPECT_EQ(a->gainStageWaveformDefinition().name, WaveformDefinition().name);
    // One filled optional is enough to make the whole expression true and fail the check.
    EXPECT_FALSE(a->notes() || a->targetMaterial() || a->impactTarget() || a->orbitObservables());
    EXPECT_EQ(a->name(), original.name());

    // Absent optionals are written back as null, not left out.
    const auto again = recordOf(*a);
    for (const char* key : {"notes", "targetMaterial", "impactTarget", "orbitObservables"}) {
        // Stops the test on a missing key before at() is called with it.
        ASSERT_TRUE(again.contains(key)) << key;
        EXPECT_EQ(again.at(key), platform::PlistValue("$null")) << key;
    }
}

TEST(SpectrometerCoding, FirstMissingRequiredKeyFailsTheRecord) {
    auto record = recordOf(Spectrometer());
    // Both removed keys are required, yet the error names only "name". Decoding stops at the first
    // gap, so reading lastSaved before name would change the expected coding path.
    record.erase("name");
    record.erase("lastSaved");
    try {
        decoded(record);
        FAIL();
    } catch (const platform::DecodingError& error) {
        EXPECT_EQ(error.kind(), platform::DecodingError::Kind::keyNotFound);
        EXPECT_EQ(platform::codingPathText(error.codingPath()), "name");
    }
    record = recordOf(Spectrometer());
    // A value of the wrong type is an error here. fromDictionary is more lenient and turns a text
    // version into 0.
    record["version"] = "three";
    EXPECT_THROW(decoded(record), platform::DecodingError);
}

TEST(SpectrometerCoding, OlderWaveformDefinitionRecordsStillRead) {
    Spectrometer s;
    WaveformDefinition aux;
    aux.name = "grid";
    s.setAuxiliaryDefinitions({aux});
    auto record = recordOf(s);
    // A reference into the record, so the edits below change what is decoded. It must not be used
    // after the record or its array is replaced.
    auto& definition = record["auxiliaryDefinitions"].asArray()[0].asDictionary();
    definition.erase("uuid");
    definition.erase("channel");
    definition.erase("waveformType");
    definition["id"] = 2;            // the channel of older records, counted from 0
    definition["waveformModel"] = 1; // the model of older records, by number
    const auto read = decoded(record);
    ASSERT_EQ(read->auxiliaryDefinitions().size(), 1u);
    const auto d = read->auxiliaryDefinitions()[0];
    // The old id 2 counts from 0 and so means the third channel, wf3. The erased waveformType
    // falls back to undefined, and model number 1 becomes noShielding.
    EXPECT_EQ(d.channel, AuxiliaryChannel::wf3);
    EXPECT_EQ(d.waveformType, waveforms::WaveformType::undefined);
    EXPECT_EQ(d.waveformModel.kind(), waveforms::WaveformModel::Kind::noShielding);
    EXPECT_EQ(d.name, "grid");
}

TEST(SpectrometerArchive, WrittenAndReadBack) {
    testsupport::TemporaryFolder folder;
    const Spectrometer original(testsupport::sampleValues());
    // The file name is made of a fixed prefix, the uuid in capitals and the extension. The
    // expected text therefore ties this test to the uuid in sampleValues.
    EXPECT_EQ(original.archiveName(), "spectrometer4DC7F89D-3C73-41CB-9AF5-02BBBA60DEF3.instrument");
    const auto file = folder.path / original.archiveName();
    // Writing and reading by explicit path need no spectrometers directory, so this test leaves
    // the class-level state alone.
    original.write(file.string());
    const auto read = Spectrometer::unarchive(file);
    // An empty pointer is a possible result without an exception, so it has to be ruled out before
    // the pointer is dereferenced.
    ASSERT_TRUE(read);
    testsupport::expectSameValues(*read, original);

    // The archive is a keyed archive whose root is the record's binary property list.
    const auto root = platform::KeyedUnarchiver::unarchivedObject(platform::readWholeFile(file), {"NSData"});
    ASSERT_TRUE(root.data());
    EXPECT_TRUE(platform::PlistValue::fromBytes(*root.data()).isDictionary());

    // Loading an archive of the current catalog version copies it in as it is.
    Spectrometer loaded;
    auto values = testsupport::sampleValues();
    // Set explicitly so that load takes the path that copies the values unchanged. The archive
    // written next replaces the earlier file at the same path.
    values.catalogVersion = 2.0f;
    Spectrometer(values).writeArchive(file);
    loaded.load(file);
    EXPECT_EQ(loaded.uuid(), original.uuid());
    // The 7 comes from sampleValues. Neither writeArchive nor load counts the revision up; save
    // does.
    EXPECT_EQ(loaded.revision(), 7);
}

TEST(SpectrometerArchive, UnreadableFilesFail) {
    testsupport::TemporaryFolder folder;
    auto record = recordOf(Spectrometer());
    // The result is a proper archive holding a proper property list, and only the record inside it
    // is incomplete.
    record.erase("name");
    writeRecordArchive(folder.path / "noName.instrument", platform::PlistValue(record));
    // A proper archive again, but its three bytes are not a property list, so reading fails one
    // layer earlier than with the missing name.
    const auto notPlist = platform::KeyedArchiver::archivedData(platform::ArchiveValue(platform::Data{1, 2, 3}));
    std::ofstream(folder.path / "noPlist.instrument", std::ios::binary)
        .write(reinterpret_cast<const char*>(notPlist.data()), static_cast<std::streamsize>(notPlist.size()));
    // Four different causes, namely plain text, an incomplete record, bytes that are no property
    // list and a missing file, lead to one kind and one message. A caller cannot tell them apart
    // by these two.
    for (const auto& file : {folder.write("text.instrument", "not an archive"), folder.path / "noName.instrument",
                             folder.path / "noPlist.instrument", folder.path / "missing.instrument"}) {
        try {
            Spectrometer::unarchive(file);
            FAIL() << file;
        } catch (const SpectrometerError& error) {
            EXPECT_EQ(error.kind(), SpectrometerError::Kind::archiveError);
            EXPECT_EQ(error.message(), "Failed to unarchive Spectrometer object.");
        }
    }
    // A root of nil is no spectrometer; loading such a file is an unarchive error.
    const auto nil = platform::KeyedArchiver::archivedData(platform::ArchiveValue(nullptr));
    const auto nilFile = folder.path / "nil.instrument";
    std::ofstream(nilFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(nil.data()), static_cast<std::streamsize>(nil.size()));
    // Callers of unarchive have to test the pointer even when nothing was thrown; load does so and
    // turns the empty result into its own error.
    EXPECT_FALSE(Spectrometer::unarchive(nilFile));
    Spectrometer s;
    try {
        s.load(nilFile);
        FAIL();
    } catch (const SpectrometerError& error) {
        EXPECT_EQ(error.kind(), SpectrometerError::Kind::unarchiveError);
        // The message is compared as a whole, so the prefix with its number and the full file path
        // are all part of what must stay the same.
        EXPECT_EQ(error.message(), "Spectrometer.load(url:):124 Failed to unarchive spectrometer @ " + nilFile.string() + "!");
    }
}

TEST(SpectrometerArchive, WriteFailureIsAnArchiveError) {
    try {
        // The parent folder does not exist, so the file cannot be created.
        Spectrometer().writeArchive("/nonexistent-folder/x.instrument");
        FAIL();
    } catch (const SpectrometerError& error) {
        EXPECT_EQ(error.kind(), SpectrometerError::Kind::archiveError);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. The reason after the colon is left open.
        EXPECT_EQ(error.message().rfind("Failed to write Spectrometer archive: ", 0), 0u);
    }
}

TEST(SpectrometerRegistry, ListsArchivesByFamilyAndVersion) {
    // The directory and the known list outlive a single test, so this guard is held for the whole
    // body. Being declared first, it is destroyed last, after the temporary folder.
    testsupport::ClassLevelReset reset;
    testsupport::TemporaryFolder folder;
    {
        testsupport::LogCapture log("Instruments", "Spectrometer");
        // No directory is set yet. The list stays empty and the lack of a folder is logged instead
        // of thrown.
        Spectrometer::loadKnownSpectrometers();
        EXPECT_TRUE(Spectrometer::knownSpectrometers().empty());
        EXPECT_TRUE(Spectrometer::prepareKnownSpectrometers());
        EXPECT_TRUE(logged(log, "Project's spectrometers directory does not exist!"));
    }
    Spectrometer::setSpectrometersDirectory(folder.path);
    // Saved out of order and with a version of two digits, to tell number order from text order:
    // sorted as text, CDA would give 1, 10, 2. The names join both parts, as in "CDA10".
    for (auto [family, version] : std::vector<std::pair<std::string, std::int64_t>>{{"CDA", 10}, {"CDA", 2}, {"CDA", 1}, {"LAB", 3}})
        archived(family, version, family + std::to_string(version))->save(true);
    // An archive with a nil root lies among the others. It is passed over without an error, so the
    // count of names below is 4, not 5.
    const auto nil = platform::KeyedArchiver::archivedData(platform::ArchiveValue(nullptr));
    std::ofstream(folder.path / "nil.instrument", std::ios::binary)
        .write(reinterpret_cast<const char*>(nil.data()), static_cast<std::streamsize>(nil.size()));

    EXPECT_EQ(Spectrometer::families(true), (std::vector<std::string>{"CDA", "LAB"}));
    // Versions come back as text but in the order of their numbers, 1, 2, 10.
    EXPECT_EQ(Spectrometer::versions("CDA", true), (std::vector<std::string>{"1", "2", "10"}));
    EXPECT_EQ(Spectrometer::latestVersion("CDA", true), 10);
    EXPECT_EQ(Spectrometer::earliestVersion("CDA", true), 1);
    EXPECT_EQ(Spectrometer::versions("XYZ", true), std::vector<std::string>{});
    // An unknown family has an empty list of versions and no latest version; neither is an error.
    EXPECT_FALSE(Spectrometer::latestVersion("XYZ", true));
    EXPECT_EQ(Spectrometer::names(true)->size(), 4u);

    Spectrometer s;
    // One object is loaded several times, and each successful load replaces the values of the one
    // before.
    s.load("CDA", 2, true);
    EXPECT_EQ(s.name(), "CDA2");
    EXPECT_TRUE(s.load("LAB3", true));
    EXPECT_EQ(s.family(), "LAB");
    // An unknown name gives false, while an unknown pair of family and version throws, as the next
    // call shows. Callers have to handle the two forms differently.
    EXPECT_FALSE(s.load("nothing", true));
    try {
        s.load("CDA", 4, true);
        FAIL();
    } catch (const SpectrometerError& error) {
        EXPECT_EQ(error.kind(), SpectrometerError::Kind::archiveIsUndefined);
        EXPECT_EQ(error.message(), "Spectrometer CDA.4 is not known!");
    }

    // A second archive of one family and version: the first listed wins, the other is logged.
    archived("LAB", 3, "duplicate")->save(true);
    testsupport::LogCapture log("Instruments", "Spectrometer");
    Spectrometer::refreshKnownSpectrometers();
    EXPECT_TRUE(logged(log, "Spectrometer LAB 3 already added to list"));
    // The names are not reduced by family and version: the four earlier archives and "duplicate"
    // make 5, although only one LAB 3 enters the known list.
    EXPECT_EQ(Spectrometer::names(true)->size(), 5u);

    // Something that is no archive stops the rebuild and the names.
    folder.write(".hidden", "x");
    // Neither the leading dot nor the lack of the .instrument extension keeps a file from being
    // read, so one stray file is enough to stop the rebuild.
    EXPECT_THROW(Spectrometer::refreshKnownSpectrometers(), SpectrometerError);
    try {
        Spectrometer::names(true);
        FAIL();
    } catch (const SpectrometerError& error) {
        // The same stray file gives this kind when asking for names, with nothing but the folder
        // path as the message.
        EXPECT_EQ(error.kind(), SpectrometerError::Kind::directoryDoesNotExist);
        EXPECT_EQ(error.message(), folder.path.string());
    }
    Spectrometer::setKnownSpectrometers({});
    // False after an empty list was set by hand, in contrast to the true in the first block, where
    // no directory was set.
    EXPECT_FALSE(Spectrometer::prepareKnownSpectrometers());
}

TEST(SpectrometerRegistry, SaveAndRemoveInTheFolder) {
    testsupport::ClassLevelReset reset;
    Spectrometer s;
    // Without a folder nothing is written, and nothing is stamped.
    EXPECT_THROW(s.save(true), SpectrometerError);
    EXPECT_EQ(s.revision(), 0);
    EXPECT_EQ(s.catalogVersion(), 0.0f);
    // Without a folder, removing is only logged. Once a folder is set, removing a file that is not
    // there throws, as further down.
    s.remove(true); // logged, no failure

    testsupport::TemporaryFolder folder;
    Spectrometer::setSpectrometersDirectory(folder.path);
    s.save(true);
    // A successful save counts the revision from 0 to 1 and stamps catalog version 2.0 on the
    // object itself, not just on the file.
    EXPECT_EQ(s.revision(), 1);
    EXPECT_EQ(s.catalogVersion(), 2.0f);
    EXPECT_TRUE(std::filesystem::exists(folder.path / s.archiveName()));
    s.remove(true);
    EXPECT_FALSE(std::filesystem::exists(folder.path / s.archiveName()));
    try {
        s.remove(true);
        FAIL();
    } catch (const SpectrometerError& error) {
        EXPECT_EQ(error.message(), "Failed to remove archive!");
    }

    // This subfolder was never created, and save does not create it.
    Spectrometer::setSpectrometersDirectory(folder.path / "gone");
    EXPECT_THROW(s.save(true), SpectrometerError);
    EXPECT_EQ(s.revision(), 1); // a failed write puts the stamps back
}

TEST(SpectrometerBuiltIn, BuildsFromTheShippedList) {
    const auto url = InstrumentInfo::spectrometersURL();
    // The next line dereferences the optional, so the test has to end here if there is no list.
    ASSERT_TRUE(url);
    EXPECT_EQ(url->filename(), "Spectrometers.plist");
    EXPECT_EQ(InstrumentInfo::spectrometersURL(), url);

    // Relies on the shipped list having an entry with id 1 of family CDA.
    const auto cda = Spectrometer::builtIn(1);
    EXPECT_EQ(cda->family(), "CDA");
    EXPECT_NE(cda->name(), "Unknown");
    // An id that is not in the list still gives a usable object with its initial name and version,
    // so callers see neither null nor an exception.
    const auto none = Spectrometer::builtIn(987654);
    EXPECT_EQ(none->name(), "Unknown");
    EXPECT_EQ(none->version(), 1);
}

TEST(SpectrometerBuiltIn, MissingOrOddListsLeaveTheValues) {
    testsupport::TemporaryFolder folder;
    // The location is shared by the whole process and is put back by the last statement. Nothing
    // in between may leave the test early, or later tests would read the wrong list.
    const auto saved = InstrumentInfo::spectrometersURL();
    platform::PlistValue::Array entries;
    // The order matters: an entry without an id and one whose id is the text "7" come first and
    // must be passed over. Of the two entries with the number 7, the earlier one is taken.
    entries.emplace_back(platform::PlistValue::Dictionary{});
    entries.emplace_back(platform::PlistValue::Dictionary{{"id", "7"}, {"name", "text id"}});
    entries.emplace_back(platform::PlistValue::Dictionary{{"id", 7}, {"name", "first"}});
    entries.emplace_back(platform::PlistValue::Dictionary{{"id", 7}, {"name", "second"}});
    platform::PlistValue(entries).writeFile(folder.path / "list.plist");
    InstrumentInfo::setSpectrometersURL(folder.path / "list.plist");
    EXPECT_EQ(Spectrometer::builtIn(7)->name(), "first");

    // A list that cannot be parsed counts as one without a match, so the object keeps its initial
    // values.
    InstrumentInfo::setSpectrometersURL(folder.write("broken.plist", "garbage"));
    EXPECT_EQ(Spectrometer::builtIn(7)->name(), "Unknown");
    {
        testsupport::LogCapture log("Instruments", "Spectrometer");
        InstrumentInfo::setSpectrometersURL(std::nullopt);
        EXPECT_EQ(Spectrometer::builtIn(7)->name(), "Unknown");
        EXPECT_TRUE(logged(log, "Could not locate the spectrometers plist!"));
    }
    InstrumentInfo::setSpectrometersURL(saved);
}

TEST(SpectrometerDictionary, EmptyDictionaryGivesTheFormsDefaults) {
    // These defaults differ from those of a spectrometer built without a matching list entry,
    // which has the name "Unknown" and version 1.
    const auto s = Spectrometer::fromDictionary({});
    EXPECT_EQ(s->name(), "?");
    EXPECT_EQ(s->family(), "?");
    EXPECT_EQ(s->version(), 0);
    EXPECT_EQ(s->sensorIdentifier(), "?");
    EXPECT_EQ(s->sensorGain(), 0.0f);
    // The two optionals are filled here, with "?" and 0. Decoding a record without them leaves
    // them empty instead.
    EXPECT_EQ(s->targetMaterial(), "?");
    EXPECT_EQ(s->impactTarget(), 0);
    EXPECT_EQ(s->polarity(), customunits::Polarity::positive);
    EXPECT_EQ(s->sensitiveArea(), 0.0f);
    EXPECT_FALSE(s->isArticulatable());
    EXPECT_EQ(s->spiceSC(), spice::SpiceObject::cassini);
    EXPECT_EQ(s->spiceOrigin(), spice::SpiceObject::saturn);
    // Properties without a key keep their initial values.
    EXPECT_TRUE(s->isGainStage());
    EXPECT_EQ(s->timeRange(), (std::vector<double>{0.0, 6.4e-6}));
    EXPECT_EQ(s->stretchParameterRange(), (std::vector<double>{0.0006, 1e-6}));
    EXPECT_EQ(s->eventDataSource(), EventDataSource::scopeData);
    EXPECT_FALSE(s->orbitObservables());
    EXPECT_TRUE(s->dynodesDefinition().empty());
}

TEST(SpectrometerDictionary, ConversionsOfTheKeys) {
    using D = platform::PlistValue::Dictionary;
    // Mixes accepted values with ones of the wrong type or spelling. The latter fall back one by
    // one, and the rest of the dictionary is still used.
    const auto s = Spectrometer::fromDictionary(D{
        {"uuid", "not a uuid"},
        {"version", "3"},
        {"polarity", "Dual"},
        {"referenceTime", "spectrometer"},
        {"spectrometerType", "reflectron"},
        {"sensorType", "channeltron"},
        {"stretchParameterType", "script"},
        {"variableStretchParameter", false},
        {"dynodeChannels", 3},
        {"spiceSC", 123456},
        {"spiceOrigin", 399},
        {"timeRange", platform::PlistValue::Array{platform::PlistValue(0.0), platform::PlistValue(1)}},
        {"adcNoise", platform::PlistValue::Array{platform::PlistValue(0.5)}},
        {"electrodeDefinitions", platform::PlistValue::Array{platform::PlistValue(D{{"name", "Acc"}})}},
        {"auxiliaryDefinitions", platform::PlistValue::Array{platform::PlistValue(D{{"name", "grid"}})}},
        {"artefacts", platform::PlistValue::Array{platform::PlistValue(D{{"name", "ring"}, {"start", 1.0}})}},
    });
    // Text is not parsed as a number, so "3" leaves the default 0.
    EXPECT_EQ(s->version(), 0);
    EXPECT_EQ(s->polarity(), customunits::Polarity::positive);
    EXPECT_EQ(s->referenceTime(), ReferenceTime::spectrum);
    EXPECT_EQ(s->spectrometerType(), SpectrometerType::reflectron);
    EXPECT_EQ(s->sensorType(), SensorType::channeltron);
    EXPECT_EQ(s->stretchParameterType(), StretchParameterType::fix);
    // 123456 stands for no known body, so the default stays, while 399 is the SPICE number of the
    // Earth.
    EXPECT_EQ(s->spiceSC(), spice::SpiceObject::cassini);
    EXPECT_EQ(s->spiceOrigin(), spice::SpiceObject::earth);
    // The whole number 1 in the array is accepted and widened to 1.0.
    EXPECT_EQ(s->timeRange(), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(s->adcNoise(), std::vector<float>{0.5f});
    const auto stages = s->dynodesDefinition();
    ASSERT_EQ(stages.size(), 3u);
    // Three channels give stages numbered 1, 2 and 3. They all share one uuid, so only nr tells
    // them apart.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(stages[i].nr, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(stages[i].uuid, stages[0].uuid);
        EXPECT_TRUE(stages[i].useForMerging);
    }
    EXPECT_EQ(s->electrodeDefinitions().at(0).name, "Acc");
    EXPECT_EQ(s->auxiliaryDefinitions().at(0).name, "grid");
    EXPECT_EQ(s->artefacts().at(0)->name(), "ring");
    // A single channel gives no stages at all, not a list of one.
    EXPECT_EQ(Spectrometer::fromDictionary(D{{"dynodeChannels", 1}})->dynodesDefinition().size(), 0u);
    EXPECT_EQ(Spectrometer::fromDictionary(D{{"stretchParameterType", "variable"}})->stretchParameterType(),
              StretchParameterType::variable);
}
