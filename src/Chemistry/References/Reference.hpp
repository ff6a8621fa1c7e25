#pragma once

// One bibliographic source (an article, a book, a thesis, a web page, ...) with the field names
// of BibTeX entries. References are the items of a reference library, have a table of their
// own in the reference database and travel by drag and drop as JSON.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Chemistry/Storage/CodingKeyTable.hpp"
#include "Chemistry/Storage/IntegerColumn.hpp"
#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

/// The kind of a reference; stored as its integer.
enum class ReferenceType : std::int64_t {
    article, book, booklet, inbook, incollection, inproceedings, manual, masterthesis, phdthesis, proceedings,
    techreport, conference, unpublished, url, electronic, webpage, misc
};

} // namespace chemistry

template <> struct platform::EnumerationTraits<chemistry::ReferenceType> {
    using E = chemistry::ReferenceType;
    static constexpr std::string_view name = "ReferenceType";
    // The texts are the display texts.
    static constexpr EnumerationCase<E> cases[]{
        {E::article, "Article"},        {E::book, "Book"},
        {E::booklet, "Booklet"},        {E::inbook, "in Book"},
        {E::incollection, "in Collection"}, {E::inproceedings, "in Proceedings"},
        {E::manual, "Manual"},          {E::masterthesis, "Master Thesis"},
        {E::phdthesis, "PhD Thesis"},   {E::proceedings, "Proceedings"},
        {E::techreport, "Technical Report"}, {E::conference, "Conference"},
        {E::unpublished, "unpublished"}, {E::url, "URL"},
        {E::electronic, "Electronic"},  {E::webpage, "Web Page"},
        {E::misc, "Miscellenous"}};
};

namespace chemistry {

/// The database column of a kind: an integer outside 0 to 16 reads as `unpublished`.
using ReferenceTypeColumn = IntegerColumn<ReferenceType, ReferenceType::unpublished>;

/// The coding keys of a reference, one per field in field order, valued 0 to 16.
enum class ReferenceCodingKeys : std::int64_t {
    id, type, key, author, journal, publisher, school, institution, organization, title, booktitle, note, year,
    volume, pages, url, doi
};
std::string_view stringValue(ReferenceCodingKeys key) noexcept;
std::int64_t intValue(ReferenceCodingKeys key) noexcept;
std::optional<ReferenceCodingKeys> referenceCodingKey(std::string_view text) noexcept;
std::optional<ReferenceCodingKeys> referenceCodingKey(std::int64_t value) noexcept;

/// Identity, equality and hash are those of `id` alone.
struct Reference {
    platform::UUID id = platform::UUID::random();
    ReferenceType type = ReferenceType::article;
    std::optional<std::string> key;
    std::optional<std::string> author;
    std::optional<std::string> journal;
    std::optional<std::string> publisher;
    std::optional<std::string> school;
    std::optional<std::string> institution;
    std::optional<std::string> organization;
    std::optional<std::string> title;
    std::optional<std::string> booktitle;
    std::optional<std::string> note;
    std::optional<std::string> year;
    std::optional<std::string> volume;
    std::optional<std::string> pages;
    /// A web address.
    std::optional<std::string> url;
    std::optional<std::string> doi;

    friend bool operator==(const Reference& a, const Reference& b) noexcept { return a.id == b.id; }

    /// Every key in field order; absent fields as the coder's null.
    void encode(platform::Encoder& encoder) const;
    /// "id" and "type" (0 to 16) required; a missing or null optional key is an absent field.
    static Reference decode(platform::Decoder& decoder);

    /// The transfer form (drag and drop, pasteboard): the stored form as JSON.
    std::string jsonData() const;
    static Reference fromJSONData(std::string_view json);
    static constexpr std::string_view transferType = "com.Tolvo.Chemistry.sourceType";

    /// The program's reference database (programDatabase()).
    static std::shared_ptr<referencedatabase::ReferenceDatabase> appDatabase();
};

} // namespace chemistry

template <> struct std::hash<chemistry::Reference> {
    std::size_t operator()(const chemistry::Reference& reference) const noexcept {
        return std::hash<platform::UUID>{}(reference.id);
    }
};
