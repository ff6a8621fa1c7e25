#pragma once

// Readers of chemistry objects that older versions of the program kept in keyed archives under
// the class names of their former modules ("LineType.Molecule", "Spectrum.ClusterType", ...).
// Each wrapper reads one archived object into a current record and never fails: a missing or
// unusable key gives that key's default. Wrappers are never written.

#include <memory>
#include <string>

#include "Chemistry/Clusters/ClusterIon.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/Formulas/Atom.hpp"
#include "Chemistry/Formulas/Molecule.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Chemistry/LineTypes/LineTypeRatio.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"

namespace chemistry {

/// Base of the wrappers: readable only; writing one stops the program.
class LegacyArchiveObject : public platform::ArchivableObject {
public:
    void encode(platform::KeyedArchiver& archiver) const final;
};

class AtomObjc : public LegacyArchiveObject {
public:
    explicit AtomObjc(platform::KeyedUnarchiver& unarchiver);
    std::string archiveClassName() const override { return "AtomObjc"; }
    AtomPointer atom;
};

class MoleculeObjc : public LegacyArchiveObject {
public:
    explicit MoleculeObjc(platform::KeyedUnarchiver& unarchiver);
    std::string archiveClassName() const override { return "MoleculeObjc"; }
    Molecule molecule;
};

/// A default line type (new identifier) with the archived fields written over it; no mass is
/// computed.
class LineTypeObjc : public LegacyArchiveObject {
public:
    explicit LineTypeObjc(platform::KeyedUnarchiver& unarchiver);
    std::string archiveClassName() const override { return "LineTypeObjc"; }
    LineType lineType;
};

class ClusterTypeObjc : public LegacyArchiveObject {
public:
    explicit ClusterTypeObjc(platform::KeyedUnarchiver& unarchiver);
    std::string archiveClassName() const override { return "ClusterTypeObjc"; }
    ClusterType clusterType;
};

class ClusterIonObjc : public LegacyArchiveObject {
public:
    explicit ClusterIonObjc(platform::KeyedUnarchiver& unarchiver);
    std::string archiveClassName() const override { return "ClusterIonObjc"; }
    ClusterIon clusterIon;
};

class LineTypeRatioObjc : public LegacyArchiveObject {
public:
    explicit LineTypeRatioObjc(platform::KeyedUnarchiver& unarchiver);
    std::string archiveClassName() const override { return "LineTypeRatioObjc"; }
    LineTypeRatio ratio;
};

/// Registers the chemistry module's archive classes, ShapeInfo and the wrappers under their own
/// and their former class names, with the keyed unarchiver for the whole process. Called once at
/// start-up through initialization::initialize(); a second call changes nothing. Thread-safe.
void registerArchiveClasses();

} // namespace chemistry
