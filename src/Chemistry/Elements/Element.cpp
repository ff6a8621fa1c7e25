/*
 * Loads the chemical elements from a property list into one shared, unchanging table and answers
 * lookups by symbol, atomic number and isotope. A lookup loads the bundled file on first need,
 * then scans the table from the front; elements() and isLoaded() only look at what is there and
 * never start a load. A load parses the file completely before it replaces the table, so a failed
 * one leaves the former table in use. Loads are serialised by Element::lock, while table and flag
 * are exchanged under the module's global lock. Always take the two in that order.
 */
#include "Chemistry/Elements/Element.hpp"

#include <fmt/format.h>

#include "Chemistry/Concurrency/Synchronized.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/Paths.hpp"
#include "Primitives/Threads/WorkerPool.hpp"


namespace chemistry {

namespace {

using Dictionary = platform::PlistValue::Dictionary;
using Table = std::shared_ptr<const std::vector<ElementPointer>>;

const platform::Logger& logger() {
    static const platform::Logger log("Chemistry", "Element");
    return log;
}

// The table and its loaded flag sit in the module's global lock boxes; a load builds the new
// table aside and swaps it in whole, so a reader sees either the old or the new table.
GlobalLockBox<Table>& table() {
    // Starts as an empty table, not a null pointer, so readers may dereference it before any load.
    static GlobalLockBox<Table> box(std::make_shared<const std::vector<ElementPointer>>());
    return box;
}

// A separate flag is needed because an empty table does not mean that nothing was loaded: a file
// holding an empty array loads successfully.
GlobalLockBox<bool>& loadedFlag() {
    static GlobalLockBox<bool> box(false);
    return box;
}

// The pointer refers into the dictionary and is valid only as long as that dictionary lives
// unchanged.
const platform::PlistValue* value(const Dictionary& dictionary, const char* key) {
    const auto it = dictionary.find(key);
    return it == dictionary.end() ? nullptr : &it->second;
}

// A value of another kind counts as absent, here and in the readers below, so callers handle one
// case instead of two.
std::optional<std::string> text(const Dictionary& d, const char* key) {
    const auto* v = value(d, key);
    if (v && v->isString()) return v->asString();
    return std::nullopt;
}

std::optional<std::int64_t> integer(const Dictionary& d, const char* key) {
    const auto* v = value(d, key);
    if (v && v->isInteger()) return v->asInteger();
    return std::nullopt;
}

// Reals: an integer stands for the same real.
std::optional<double> real(const Dictionary& d, const char* key) {
    const auto* v = value(d, key);
    if (v && v->isReal()) return v->asReal();
    if (v && v->isInteger()) return static_cast<double>(v->asInteger());
    return std::nullopt;
}

// One item that is no number rejects the whole array, so a result never has gaps or shifted
// positions. An empty array gives an empty list, not none.
std::optional<std::vector<double>> reals(const Dictionary& d, const char* key) {
    const auto* v = value(d, key);
    if (!v || !v->isArray()) return std::nullopt;
    std::vector<double> result;
    for (const auto& item : v->asArray()) {
        if (item.isReal()) result.push_back(item.asReal());
        else if (item.isInteger()) result.push_back(static_cast<double>(item.asInteger()));
        else return std::nullopt;
    }
    return result;
}

// Stricter than reals: a single real among the items makes the result none.
std::optional<std::vector<std::int64_t>> integers(const Dictionary& d, const char* key) {
    const auto* v = value(d, key);
    if (!v || !v->isArray()) return std::nullopt;
    std::vector<std::int64_t> result;
    for (const auto& item : v->asArray()) {
        if (!item.isInteger()) return std::nullopt;
        result.push_back(item.asInteger());
    }
    return result;
}

// The file gives kilojoules per mole but the element keeps joules per mole: 500 in the file
// becomes 500000.
std::optional<Element::MolarEnergy> kilojoulesPerMole(const Dictionary& d, const char* key) {
    const auto x = real(d, key);
    if (!x) return std::nullopt;
    return Element::MolarEnergy(*x, customunits::UnitMolarEnergy::kilojoulesPerMole())
        .converted(customunits::UnitMolarEnergy::joulesPerMole());
}

// Attaches the unit without converting, so the number in the file must already be in the unit
// passed.
template <typename U>
std::optional<platform::Measurement<U>> measurement(const Dictionary& d, const char* key, std::shared_ptr<const U> unit) {
    const auto x = real(d, key);
    if (!x) return std::nullopt;
    return platform::Measurement<U>(*x, std::move(unit));
}

std::optional<std::vector<Element::Pressure>> megapascals(const Dictionary& d, const char* key) {
    const auto values = reals(d, key);
    if (!values) return std::nullopt;
    std::vector<Element::Pressure> result;
    for (double x : *values) result.push_back(customunits::measurement::megapascals(x));
    return result;
}

// Reads the whole file into a new table; throws ElementError when it is no array of dictionaries.
std::vector<ElementPointer> readTable(const std::filesystem::path& file) {
    platform::PlistValue root;
    // Every standard exception of the reader is turned into ElementError, because that is the one
    // type load logs and loadedTable catches.
    try {
        root = platform::PlistValue::readFile(file);
    } catch (const std::exception& error) {
        throw ElementError(file, error.what());
    }
    if (!root.isArray()) throw ElementError(file, "the root is not an array");
    std::vector<ElementPointer> elements;
    // A single bad entry fails the whole read, and the elements gathered before it are dropped
    // with the local list.
    for (const auto& entry : root.asArray()) {
        if (!entry.isDictionary()) throw ElementError(file, "an entry is not a dictionary");
        elements.push_back(std::make_shared<const Element>(Element::fromDescription(entry.asDictionary())));
    }
    return elements;
}

// Returned by value, so whoever keeps the result also keeps that table alive after a later load
// has replaced it.
Table currentTable() { return table().get(); }

// Loads the table once when no load has succeeded yet. A failure is logged by the load and
// leaves the table empty for this lookup; the next lookup tries again.
Table loadedTable() {
    // The flag is tested twice. The first test spares later lookups the load lock; the second is
    // needed because another thread may have finished the load while this one waited.
    // Element::load takes the same lock again on this thread, which works only because the mutex
    // is recursive.
    if (!loadedFlag().get()) {
        std::lock_guard guard(Element::lock());
        if (!loadedFlag().get()) {
            try {
                Element::load({}, false);
            } catch (const ElementError&) {
                // already logged by the load; the lookup finds nothing
            }
        }
    }
    return currentTable();
}

template <typename Predicate>
ElementPointer first(Predicate&& predicate) {
    // The local copy holds the table for the length of the scan. The element returned is shared as
    // well, so it outlives a reload. With duplicates in the file the earliest entry wins.
    const auto elements = loadedTable();
    for (const auto& element : *elements)
        if (predicate(*element)) return element;
    return nullptr;
}

ElementPointer bySymbol(std::string_view symbol) {
    // The comparison is exact and case-sensitive: "he" does not find "He".
    return first([&](const Element& e) { return e.symbol == symbol; });
}

ElementPointer byAtomicNumber(std::int64_t z) {
    // An entry without a readable atomic number was stored with 0, so a search for 0 finds the
    // first such entry.
    return first([&](const Element& e) { return e.atomicNumber == z; });
}

// Gives a pointer into the element's own list, so the caller must hold the element while using it.
// Unlike Element::isotope it logs nothing on a miss, which suits mere probing.
const Isotope* findIsotope(const Element& element, std::int64_t neutronNumber) {
    for (const auto& isotope : element.isotopes)
        if (isotope.neutronNumber == neutronNumber) return &isotope;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------

Isotope Isotope::fromDescription(const Dictionary& description, std::int64_t z) {
    // The atomic number is handed down from the element and is not looked up in the isotope's
    // dictionary. Missing numbers become 0.
    return Isotope(z, integer(description, "neutronNumber").value_or(0), real(description, "isotopicMass").value_or(0),
                   real(description, "abundance").value_or(0));
}

std::string Isotope::description() const {
    return fmt::format("a: {} n: {} mass: {} abundance: {}", atomicNumber, neutronNumber, isotopicMass, abundance);
}

// The base class is built before the members, so the message is formatted from `file` before the
// path is moved into file_.
ElementError::ElementError(std::filesystem::path file, std::string reason)
    : platform::Error(fmt::format("Could not read the elements file {}: {}", file.string(), reason)),
      file_(std::move(file)) {}

// The UUID is random, so the same element gets a different one with each load; do not store it as
// a lasting key.
Element::Element() : uuid(platform::UUID::random()) {}

// Never rejects an entry: missing texts become "?", missing numbers 0, and optional properties
// stay empty.
Element Element::fromDescription(const Dictionary& d) {
    Element e;
    e.name = text(d, "name").value_or("?");
    e.symbol = text(d, "symbol").value_or("?");
    e.casNumber = text(d, "casNumber").value_or("?");
    // Must be set before the isotopes are read below, since each of them receives this number.
    e.atomicNumber = integer(d, "atomicNumber").value_or(0);
    e.atomicWeight = real(d, "atomicWeight").value_or(0);
    e.discoveryYear = text(d, "discoveryYear").value_or("?");
    // An unrecognised category or state becomes unknown without a log entry; an absent one leaves
    // the member as constructed.
    if (const auto t = text(d, "category")) e.elementCategory = platform::enumFromText<ElementCategory>(*t).value_or(ElementCategory::unknown);
    if (const auto t = text(d, "state")) e.stateOfMatter = platform::enumFromText<StateOfMatter>(*t).value_or(StateOfMatter::unknown);
    if (const auto* v = value(d, "radioactive"); v && v->isBoolean()) e.isRadioactive = v->asBoolean();
    e.group = integer(d, "group").value_or(0);
    e.horizontalPosition = integer(d, "horizPos").value_or(0);
    e.verticalPosition = integer(d, "vertPos").value_or(0);
    // Without a readable value the first energy stays as constructed, whereas the second and third
    // are assigned either way and may be none.
    if (auto energy = kilojoulesPerMole(d, "ionisationEnergy")) e.ionisationEnergy = *energy;
    e.ionisationEnergySecond = kilojoulesPerMole(d, "ionisationEnergySecond");
    e.ionisationEnergyThird = kilojoulesPerMole(d, "ionisationEnergyThird");
    if (const auto* v = value(d, "isotopes"); v && v->isArray()) {
        // Items that are no dictionaries are skipped here, while a non-dictionary at the top level
        // of the file fails the load.
        for (const auto& item : v->asArray())
            if (item.isDictionary()) e.isotopes.push_back(Isotope::fromDescription(item.asDictionary(), e.atomicNumber));
    }
    e.electronConfiguration = text(d, "electronConfiguration");
    e.electronegativity = measurement(d, "electronegativity", customunits::UnitNumber::dimensionless());
    e.oxidationStates = integers(d, "oxidationStates");
    e.meltingPoint = measurement(d, "meltingPoint", platform::UnitTemperature::kelvin());
    e.boilingPoint = measurement(d, "boilingPoint", platform::UnitTemperature::kelvin());
    e.density = measurement(d, "density", customunits::UnitDensity::kilogramsPerCubicMeter());
    e.resistivity = measurement(d, "resistivity", customunits::UnitElectricalResistivity::ohmMeters());
    e.susceptibility =
        measurement(d, "susceptibility", customunits::UnitMolarMagneticSusceptibility::cubicCentimetersPerMole());
    if (const auto t = text(d, "magneticOrdering")) {
        // Unknown text leaves the property empty, the same as an absent key; only the log entry
        // tells the two apart.
        e.magneticOrdering = platform::enumFromText<MagneticOrdering>(*t);
        if (!e.magneticOrdering) logger().error("Undefined magnetic order: {}", *t);
    }
    e.heatCapacity = measurement(d, "heatCapacity", customunits::UnitMolarHeatCapacity::joulesPerMoleKelvin());
    e.mohsHardness = measurement(d, "mohsHardness", customunits::UnitNumber::dimensionless());
    e.brinellHardness = megapascals(d, "brinellHardness");
    e.vickersHardness = megapascals(d, "vickersHardness");
    e.speedOfSound = measurement(d, "speedOfSound", platform::UnitSpeed::metersPerSecond());
    e.youngModulus = measurement(d, "youngModulus", platform::UnitPressure::gigapascals());
    e.bulkModulus = measurement(d, "bulkModulus", platform::UnitPressure::gigapascals());
    e.shearModulus = measurement(d, "shearModulus", platform::UnitPressure::gigapascals());
    e.poissonRatio = measurement(d, "poissonRatio", customunits::UnitNumber::dimensionless());
    if (const auto t = text(d, "crystalStructure")) {
        e.crystalStructure = platform::enumFromText<CrystalStructure>(*t);
        if (!e.crystalStructure) logger().error("{}: Undefined crystal structure", e.name);
    }
    return e;
}

// A miss is logged as an error, so callers that only want to know whether an isotope exists should
// use hasIsotope.
std::optional<Isotope> Element::isotope(std::int64_t neutronNumber) const {
    if (const auto* found = findIsotope(*this, neutronNumber)) return *found;
    logger().error("Element {} does not have an isotope with {} neutrons", symbol, neutronNumber);
    return std::nullopt;
}

// Gives 0.0 for an isotope that is not listed, which the caller cannot tell from a stored 0;
// isotopicMassFor gives none in that case.
double Element::isotopeMass(std::int64_t neutronNumber) const {
    const auto found = isotope(neutronNumber);
    return found ? found->isotopicMass : 0.0;
}

double Element::isotopeAbundance(std::int64_t neutronNumber) const {
    const auto found = isotope(neutronNumber);
    return found ? found->abundance : 0.0;
}

bool Element::hasIsotope(std::int64_t neutronNumber) const noexcept { return findIsotope(*this, neutronNumber) != nullptr; }

double Element::maxIsotopeAbundance() const noexcept {
    if (isotopes.empty()) return 0.0;
    // A sole isotope counts as 1.0 whatever abundance is stored for it. An entry listing one
    // isotope with abundance 0 thus gives 1.0 here, while mostAbundantIsotope still carries the 0.
    if (isotopes.size() == 1) return 1.0;
    return mostAbundantIsotope()->abundance;
}

// The comparison below is strict, so of equal abundances the earlier isotope stays: with 0.5 and
// 0.5 the first is returned.
std::optional<Isotope> Element::mostAbundantIsotope() const noexcept {
    if (isotopes.empty()) return std::nullopt;
    const Isotope* best = &isotopes.front();
    for (const auto& isotope : isotopes)
        if (isotope.abundance > best->abundance) best = &isotope;
    return *best;
}

std::string Element::description() const {
    // The weight is rounded to three decimals for display: 1.00794 prints as 1.008u.
    std::string text = fmt::format("name: {} symbol: {} a: {} atomic weight: {:.3f}u", name, symbol, atomicNumber, atomicWeight);
    for (const auto& isotope : isotopes) text += "\n " + isotope.description();
    return text;
}

// ---------------------------------------------------------------------------------------------

std::recursive_mutex& Element::lock() {
    static std::recursive_mutex loadLock;
    return loadLock;
}

// Holds the load lock from start to end, so two loads never overlap. The file is read before the
// global lock is taken, and readers go on with the old table meanwhile.
void Element::load(const std::filesystem::path& file, bool verbose) {
    std::lock_guard guard(lock());
    std::filesystem::path path = file;
    if (path.empty()) {
        const auto& resource = elementsResourceURL();
        // A missing bundled file ends the program instead of raising ElementError, so loadedTable
        // cannot swallow it.
        if (!resource) platform::fatalError("Could not locate the elements plist!");
        path = *resource;
    }
    std::vector<ElementPointer> elements;
    try {
        elements = readTable(path);
    } catch (const ElementError& error) {
        // Logged here, once for every caller, and passed on. Neither table nor flag has been
        // touched yet.
        logger().error("{}", error.what());
        throw;
    }
    if (verbose) logger().debug("load atomic data:");
    auto newTable = std::make_shared<const std::vector<ElementPointer>>(std::move(elements));
    {
        // Table and flag change together under the global lock.
        std::lock_guard global(detail::globalLock());
        table().set(newTable);
        loadedFlag().set(true);
    }
    if (verbose)
        for (const auto& element : *newTable) logger().debug("{}", element->description());
}

std::future<void> Element::loadAsync(std::filesystem::path file, bool verbose) {
    // A promise cannot be copied; sharing it lets the task be copied and keeps the promise alive
    // until the task has run.
    auto promise = std::make_shared<std::promise<void>>();
    auto future = promise->get_future();
    primitives::WorkerPool::shared().submit([promise, file = std::move(file), verbose] {
        try {
            load(file, verbose);
            promise->set_value();
        } catch (...) {
            // Hands the failure to whoever calls get() on the future, so that it does not escape
            // into the worker thread.
            promise->set_exception(std::current_exception());
        }
    });
    return future;
}

std::vector<Element> Element::elements() {
    // Does not start a load: before the first successful one the result is empty. The elements are
    // copied, so changes to the result do not reach the table.
    const auto current = currentTable();
    std::vector<Element> result;
    result.reserve(current->size());
    for (const auto& element : *current) result.push_back(*element);
    return result;
}

// Nothing here sets the flag back, so it stays true after the first success even when a later load
// fails.
bool Element::isLoaded() { return loadedFlag().get(); }

ElementPointer Element::element(std::optional<std::string_view> symbol) {
    // Without a symbol the answer is given at once, before any load is started.
    if (!symbol) return nullptr;
    return bySymbol(*symbol);
}

std::optional<std::vector<Isotope>> Element::isotopesFor(std::string_view symbol) {
    // None means an unknown symbol; a known element without isotopes gives an empty list.
    if (const auto e = bySymbol(symbol)) return e->isotopes;
    return std::nullopt;
}

std::optional<std::vector<Isotope>> Element::isotopesForAtomicNumber(std::int64_t z) {
    if (const auto e = byAtomicNumber(z)) return e->isotopes;
    return std::nullopt;
}

std::vector<std::string> Element::symbolForAtomicNumber(std::int64_t z) {
    std::vector<std::string> symbols;
    for (const auto& e : *loadedTable())
        if (e->atomicNumber == z) symbols.push_back(e->symbol);
    return symbols;
}

std::optional<std::int64_t> Element::atomicNumberFor(std::string_view symbol) {
    if (const auto e = bySymbol(symbol)) return e->atomicNumber;
    return std::nullopt;
}

std::optional<double> Element::atomicWeightFor(std::string_view symbol) {
    if (const auto e = bySymbol(symbol)) return e->atomicWeight;
    return std::nullopt;
}

std::optional<double> Element::atomicWeightForAtomicNumber(std::int64_t z) {
    if (const auto e = byAtomicNumber(z)) return e->atomicWeight;
    return std::nullopt;
}

std::optional<Element::MolarEnergy> Element::ionisationEnergyFor(std::string_view symbol) {
    if (const auto e = bySymbol(symbol)) return e->ionisationEnergy;
    return std::nullopt;
}

std::optional<Element::MolarEnergy> Element::ionisationEnergyForAtomicNumber(std::int64_t z) {
    if (const auto e = byAtomicNumber(z)) return e->ionisationEnergy;
    return std::nullopt;
}

std::optional<double> Element::maxIsotopicAbundanceFor(std::string_view symbol) {
    // Goes through maxIsotopeAbundance, so a sole isotope gives 1.0 here too.
    if (const auto e = bySymbol(symbol)) return e->maxIsotopeAbundance();
    return std::nullopt;
}

std::optional<double> Element::maxIsotopicAbundanceForAtomicNumber(std::int64_t z) {
    if (const auto e = byAtomicNumber(z)) return e->maxIsotopeAbundance();
    return std::nullopt;
}

bool Element::isotopeExist(std::string_view symbol, std::int64_t n) {
    const auto e = bySymbol(symbol);
    return e && e->hasIsotope(n);
}

// The neutron number comes first here, while the other lookups by atomic number take z first. Both
// are plain integers, so the compiler does not notice a swap: carbon-13 is asked for as (7, 6).
bool Element::isotopeExistForAtomicNumber(std::int64_t n, std::int64_t z) {
    const auto e = byAtomicNumber(z);
    return e && e->hasIsotope(n);
}

std::optional<std::int64_t> Element::massNumberFor(std::string_view symbol, std::int64_t n) {
    // Only the element has to be known; the isotope is not looked up. Carbon with n = 100 gives
    // 106.
    if (const auto e = bySymbol(symbol)) return e->atomicNumber + n;
    return std::nullopt;
}

std::optional<std::int64_t> Element::massNumberForAtomicNumber(std::int64_t z, std::int64_t n) {
    const auto e = byAtomicNumber(z);
    // Here the isotope must be listed: z = 6 and n = 7 give 13 only when carbon lists 7 neutrons,
    // otherwise none.
    if (e && e->hasIsotope(n)) return z + n;
    return std::nullopt;
}

// An unknown symbol and an unlisted isotope both give none, and neither is logged as a missing
// isotope.
std::optional<double> Element::isotopicMassFor(std::string_view symbol, std::int64_t n) {
    const auto e = bySymbol(symbol);
    if (!e) return std::nullopt;
    if (const auto* i = findIsotope(*e, n)) return i->isotopicMass;
    return std::nullopt;
}

std::optional<double> Element::isotopicMassForAtomicNumber(std::int64_t z, std::int64_t n) {
    const auto e = byAtomicNumber(z);
    if (!e) return std::nullopt;
    if (const auto* i = findIsotope(*e, n)) return i->isotopicMass;
    return std::nullopt;
}

std::optional<double> Element::abundanceFor(std::string_view symbol, std::int64_t n) {
    const auto e = bySymbol(symbol);
    if (!e) return std::nullopt;
    if (const auto* i = findIsotope(*e, n)) return i->abundance;
    return std::nullopt;
}

std::optional<double> Element::abundanceForAtomicNumber(std::int64_t z, std::int64_t n) {
    const auto e = byAtomicNumber(z);
    if (!e) return std::nullopt;
    if (const auto* i = findIsotope(*e, n)) return i->abundance;
    return std::nullopt;
}

std::optional<double> Element::isotopicMassWithMassNumber(std::string_view symbol, std::int64_t a) {
    const auto e = bySymbol(symbol);
    if (!e) return std::nullopt;
    // The isotopes are keyed by neutron number, so the atomic number is subtracted first: carbon
    // with a = 14 looks for 14 - 6 = 8 neutrons.
    if (const auto* i = findIsotope(*e, a - e->atomicNumber)) return i->isotopicMass;
    return std::nullopt;
}

// Converts the mass number to a neutron number in the same way as isotopicMassWithMassNumber; the
// two must stay alike.
std::optional<double> Element::abundanceWithMassNumber(std::string_view symbol, std::int64_t a) {
    const auto e = bySymbol(symbol);
    if (!e) return std::nullopt;
    if (const auto* i = findIsotope(*e, a - e->atomicNumber)) return i->abundance;
    return std::nullopt;
}

const std::optional<std::filesystem::path>& elementsResourceURL() {
    // Looked up once and kept for the rest of the run, including a failed lookup: a file that
    // appears later is not noticed.
    static const std::optional<std::filesystem::path> url = platform::resourceFile("Elements.plist");
    return url;
}

} // namespace chemistry
