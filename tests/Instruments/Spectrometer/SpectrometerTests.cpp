/*
 * Checks the spectrometer as an in-memory object: its initial values, construction and copying,
 * the answers derived from its lists, its error texts and its class-level settings. No database is
 * registered, so each test builds its own objects and compares results directly. Copy tests look
 * at both content and object identity, because artefacts sit behind pointers and must not be
 * shared between spectrometers. The last test changes state common to the whole process and
 * therefore uses the guard from the test support header.
 */
#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <thread>

#include "Instruments/Gain.hpp"
#include "Instruments/Spectrometer/Spectrometer.hpp"
#include "Instruments/Spectrometer/SpectrometerTestSupport.hpp"

using namespace instruments;

TEST(Spectrometer, NewSpectrometerHasTheInitialValues) {
    // Built without arguments and const, so the checks below see purely what the default
    // constructor sets. The floating-point values are compared exactly, which works because each
    // literal has the type of its property.
    const Spectrometer s;
    EXPECT_EQ(s.name(), "Unknown");
    EXPECT_EQ(s.family(), "Unknown");
    EXPECT_EQ(s.version(), 1);
    EXPECT_EQ(s.catalogVersion(), 0.0f);
    EXPECT_EQ(s.revision(), 0);
    EXPECT_TRUE(s.isGainStage());
    EXPECT_EQ(s.eventDataSource(), EventDataSource::scopeData);
    EXPECT_EQ(s.spiceSC(), spice::SpiceObject::cassini);
    EXPECT_EQ(s.spiceOrigin(), spice::SpiceObject::saturn);
    EXPECT_EQ(s.polarity(), customunits::Polarity::positive);
    EXPECT_EQ(s.sensitiveArea(), 1.0f);
    EXPECT_EQ(s.sensorResponseTime(), 2e-8f);
    EXPECT_EQ(s.stretchParameter(), 8e-7);
    EXPECT_EQ(s.timeRange(), (std::vector<double>{0.0, 6.4e-6}));
    EXPECT_EQ(s.massRange(), (std::vector<double>{0.0, 500.0}));
    EXPECT_EQ(s.stretchParameterRange(), (std::vector<double>{0.0006, 1e-6}));
    EXPECT_FALSE(s.targetMaterial());
    EXPECT_FALSE(s.impactTarget());
    EXPECT_FALSE(s.orbitObservables());
    EXPECT_FALSE(s.notes());
    EXPECT_FALSE(s.loadConversionTable()); // the default spectrum channel holds waveforms already
}

TEST(Spectrometer, NewSpectrometersHaveDistinctIdentitiesAndDefinitions) {
    const Spectrometer a, b;
    // A set drops duplicates, so a size of 4 proves that the two definitions differ within one
    // spectrometer as well as between the two.
    const std::set<platform::UUID> definitions{a.spectrumDefinition().uuid, a.gainStageWaveformDefinition().uuid,
                                               b.spectrumDefinition().uuid, b.gainStageWaveformDefinition().uuid};
    EXPECT_NE(a.uuid(), b.uuid());
    EXPECT_EQ(a.id(), a.uuid());
    EXPECT_EQ(definitions.size(), 4u);
}

TEST(Spectrometer, FullInitialiserStoresEveryValueAndOwnArtefacts) {
    const auto values = testsupport::sampleValues();
    const Spectrometer s(values);
    testsupport::expectValues(s, values);
    ASSERT_EQ(s.artefacts().size(), 2u);
    // The content was found equal above, so a different pointer here means that the constructor
    // cloned the artefact. Later changes to `values` therefore do not reach the spectrometer.
    EXPECT_NE(s.artefacts()[0], values.artefacts[0]);
}

TEST(Spectrometer, CopyTakesEveryValueWithNewArtefactObjects) {
    const Spectrometer a(testsupport::sampleValues());
    Spectrometer b;
    b.copy(a);
    testsupport::expectSameValues(b, a);
    EXPECT_EQ(b.uuid(), a.uuid());
    // Changes the copy through its pointer; if the objects were shared, the new name would show up
    // in `a` too.
    b.artefacts()[0]->setName("changed");
    EXPECT_EQ(a.artefacts()[0]->name(), "flash");

    const auto c = a.copy();
    EXPECT_NE(c.get(), &a);
    testsupport::expectSameValues(*c, a);

    // The snapshot must be taken before the self-copy, as it is the reference for the comparison.
    // A copy that emptied its target before reading the source would lose the values at this
    // point.
    const auto before = b.values();
    b.copy(b); // from itself: unchanged
    testsupport::expectValues(b, before);
}

TEST(Spectrometer, DerivedQueries) {
    Spectrometer s;
    WaveformDefinition first, second;
    // Both definitions have the same type, so the lookup has to choose: the first in list order
    // wins, giving conversion 2.5 and not 7. A type that is not in the list gives no value.
    first.waveformType = second.waveformType = waveforms::WaveformType::targetWaveform;
    first.conversion = 2.5f;
    second.conversion = 7;
    s.setAuxiliaryDefinitions({first, second});
    EXPECT_EQ(s.auxiliaryDefinition(waveforms::WaveformType::targetWaveform)->uuid, first.uuid);
    EXPECT_EQ(s.conversion(waveforms::WaveformType::targetWaveform), 2.5f);
    EXPECT_FALSE(s.conversion(waveforms::WaveformType::ionGridWaveform));

    ElectrodeDefinition e1, e2;
    e1.type = e2.type = ElectrodeType::detectorV;
    // The higher id comes first on purpose: the result 5 shows that list order decides and not the
    // lowest id.
    e1.id = 5;
    e2.id = 1;
    s.setElectrodeDefinitions({e1, e2});
    EXPECT_EQ(s.electrodeDefinition(ElectrodeType::detectorV)->id, 5);
    EXPECT_EQ(s.electrodeID(ElectrodeType::detectorV), 5);
    EXPECT_FALSE(s.electrodeID(ElectrodeType::focusing1V));

    // One stage counts as a stage but does not yet make dynode channels; these begin with the
    // second, which is appended in place below.
    s.setDynodesDefinition({GainStageDefinition()});
    EXPECT_EQ(s.gainStageCount(), 1);
    EXPECT_FALSE(s.hasDynodeChannels());
    s.modifyDynodesDefinition([](auto& stages) { stages.emplace_back(); });
    EXPECT_EQ(s.gainStageCount(), 2);
    EXPECT_TRUE(s.hasDynodeChannels());

    EXPECT_FALSE(s.hasOrbitObservables());
    // An empty list is treated like an unset one: only a list with at least one item counts as
    // having observables.
    s.setOrbitObservables(std::vector<spice::SpiceItem>{});
    EXPECT_FALSE(s.hasOrbitObservables());
    s.setOrbitObservables(std::vector<spice::SpiceItem>{spice::SpiceItem()});
    EXPECT_TRUE(s.hasOrbitObservables());
}

TEST(Spectrometer, StretchParameterByType) {
    Spectrometer s;
    s.setStretchParameter(3e-7);
    // Returns the length of the script if the flag is set and 0 otherwise. A result of 3.0 for
    // "abc" thus proves that both the text and the flag reached the evaluator.
    const auto evaluator = [](const std::string& script, bool flag) -> std::optional<double> {
        return flag ? static_cast<double>(script.size()) : 0.0;
    };
    // With the initial type the stored number is returned and the evaluator has no influence,
    // otherwise this would be 3.0.
    EXPECT_EQ(s.stretchParameterValue("abc", true, evaluator), 3e-7);
    s.setStretchParameterType(StretchParameterType::variable);
    // A variable parameter has no single value, so the stored 3e-7 is not offered as one.
    EXPECT_FALSE(s.stretchParameterValue("abc", true, evaluator));
    s.setStretchParameterType(StretchParameterType::script);
    EXPECT_EQ(s.stretchParameterValue("abc", true, evaluator), 3.0);
    // The script type depends on an evaluator; without one there is no value, rather than an error
    // or the stored number.
    EXPECT_FALSE(s.stretchParameterValue("abc", true));
}

TEST(Spectrometer, GainsOfferedFollowTheGainStages) {
    EXPECT_TRUE(available(nullptr).empty());
    Spectrometer s;
    // Pairs of stage count and expected number of gains. With 0 or 1 stage there is nothing to
    // choose, 3 and 8 stages give one gain each, and from 9 on the list stays at nine: 12 stages
    // still give 9. The entry after `gain8` is `hdr`, which is why the last element is checked for
    // both lengths.
    const std::vector<std::pair<std::size_t, std::size_t>> cases{{0, 0}, {1, 0}, {3, 3}, {8, 8}, {9, 9}, {12, 9}};
    for (const auto& [stages, gains] : cases) {
        s.setDynodesDefinition(std::vector<GainStageDefinition>(stages));
        const auto offered = available(&s);
        EXPECT_EQ(offered.size(), gains) << stages;
        if (gains == 8) {
            EXPECT_EQ(offered.back(), Gain::gain8);
        }
        if (gains == 9) {
            EXPECT_EQ(offered.back(), Gain::hdr);
        }
    }
}

TEST(Spectrometer, ErrorsDescribeThemselves) {
    // The texts are compared letter by letter, so a change of wording in `SpectrometerError` has
    // to be repeated here.
    EXPECT_STREQ(SpectrometerError::notUnique("LAB", 3).what(), "Spectromter LAB:3 is not unique!");
    EXPECT_STREQ(SpectrometerError::directoryDoesNotExist("/x").what(), "Catalog directory does mot exist");
    // `what` gives the fixed sentence while `message` carries the detail, here the path.
    EXPECT_EQ(SpectrometerError::directoryDoesNotExist("/x").message(), "/x");
    EXPECT_STREQ(SpectrometerError::noReferenceDatabase().what(), "No reference database has been provided!");
    // A wrapped database error shows the inner text unchanged, without a prefix of its own.
    const auto wrapped = SpectrometerError::referenceDatabaseError(referencedatabase::ReferenceDatabaseError::notFound("gone"));
    EXPECT_STREQ(wrapped.what(), "gone");
}

TEST(Spectrometer, NotificationNames) {
    EXPECT_EQ(Spectrometer::notificationPrefix(), "com.Tolvo.Spectrometer");
    EXPECT_EQ(Spectrometer::didSendNotification(), "com.Tolvo.Spectrometer.DidSendNoticiation");
    EXPECT_EQ(Spectrometer::listDidChangeNotification(), "com.Tolvo.Spectrometer.SpectrometerListDidChange");
    EXPECT_EQ(Spectrometer::spiceDefinitionsDidChangeNotification(),
              "com.Tolvo.Spectrometer.SpectrometerSpiceDefinitionsDidChange");
    // Compares addresses: each call has to return a reference to one lasting string and not to a
    // fresh copy.
    EXPECT_EQ(&Spectrometer::auxDefinitionsWillChangeNotification(), &Spectrometer::auxDefinitionsWillChangeNotification());
}

TEST(Spectrometer, ClassLevelValues) {
    // The guard only cleans up at the end, so the empty values expected next also depend on
    // earlier tests having restored theirs.
    testsupport::ClassLevelReset reset;
    EXPECT_FALSE(Spectrometer::spectrometersDirectory());
    EXPECT_FALSE(Spectrometer::appDatabase());
    EXPECT_TRUE(Spectrometer::knownSpectrometers().empty());
    EXPECT_EQ(Spectrometer::currentCatalogVersion, 2.0f);
    EXPECT_EQ(Spectrometer::builtInIdentifier1().uuidString(), "4DC7F89D-3C73-41CB-9AF5-02BBBA60DEF3");
    EXPECT_EQ(Spectrometer::builtInIdentifier5().uuidString(), "43F3D486-C449-4E8C-BB41-8C34DCAE49D7");

    // The latch orders the two threads: the directory is set before the count drops, and it is
    // read only after the wait. The read comes before the join, so the value must be visible to
    // other threads while the writer may still be running.
    std::latch written(1);
    std::thread writer([&] {
        Spectrometer::setSpectrometersDirectory("/tmp/instruments");
        written.count_down();
    });
    written.wait();
    EXPECT_EQ(Spectrometer::spectrometersDirectory(), std::filesystem::path("/tmp/instruments"));
    // The thread has to be joined before its object is destroyed, or the program would terminate.
    // The check above is an `EXPECT` and not an `ASSERT`, so a mismatch still gets here.
    writer.join();
}
