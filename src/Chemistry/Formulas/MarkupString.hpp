#pragma once

#include <atomic>
#include <compare>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace chemistry {

/// The markup a molecule was read from: text that reads like a `std::string` and is kept in one
/// pointer. Copies share the text, which never changes (assigning gives the copy text of its own);
/// most molecules (the thousands of an isotopologue list among them) have none, which costs
/// nothing to make, copy or free. Safe to read and copy from several threads at once.
class MarkupString {
public:
    MarkupString() noexcept = default;
    // Explicit, so that a choice between a string and this text reads as a string.
    explicit MarkupString(std::string text) : text_(text.empty() ? nullptr : new Shared(std::move(text))) {}
    explicit MarkupString(const char* text) : MarkupString(std::string(text)) {}
    explicit MarkupString(std::string_view text) : MarkupString(std::string(text)) {}
    MarkupString(const MarkupString& other) noexcept : text_(other.text_) {
        if (text_) text_->references.fetch_add(1, std::memory_order_relaxed);
    }
    MarkupString(MarkupString&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
    MarkupString& operator=(const MarkupString& other) noexcept {
        MarkupString copy(other);
        std::swap(text_, copy.text_);
        return *this;
    }
    MarkupString& operator=(MarkupString&& other) noexcept {
        std::swap(text_, other.text_);
        return *this;
    }
    MarkupString& operator=(std::string text) { return *this = MarkupString(std::move(text)); }
    MarkupString& operator=(const char* text) { return *this = MarkupString(text); }
    ~MarkupString() {
        if (text_ && text_->references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete text_;
    }

    /// The text itself.
    const std::string& str() const noexcept { return text_ ? text_->text : none(); }
    operator const std::string&() const noexcept { return str(); } // NOLINT: reads as a string
    operator std::string_view() const noexcept { return str(); }   // NOLINT

    bool empty() const noexcept { return !text_; }
    std::size_t size() const noexcept { return str().size(); }
    std::size_t length() const noexcept { return size(); }
    const char* c_str() const noexcept { return str().c_str(); }
    const char* data() const noexcept { return str().data(); }
    std::string::const_iterator begin() const noexcept { return str().begin(); }
    std::string::const_iterator end() const noexcept { return str().end(); }

    friend bool operator==(const MarkupString& a, const MarkupString& b) noexcept { return a.str() == b.str(); }
    friend bool operator==(const MarkupString& a, std::string_view b) noexcept { return std::string_view(a) == b; }
    friend bool operator==(const MarkupString& a, const std::string& b) noexcept { return a.str() == b; }
    friend bool operator==(const MarkupString& a, const char* b) noexcept { return std::string_view(a) == b; }
    friend std::strong_ordering operator<=>(const MarkupString& a, const MarkupString& b) noexcept {
        return a.str() <=> b.str();
    }
    friend std::string operator+(const MarkupString& a, std::string_view b) { return std::string(a.str()).append(b); }
    friend std::string operator+(const MarkupString& a, const char* b) { return std::string(a.str()).append(b); }
    friend std::string operator+(const MarkupString& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const std::string& a, const MarkupString& b) { return a + b.str(); }
    friend std::string operator+(const char* a, const MarkupString& b) { return a + b.str(); }
    friend std::ostream& operator<<(std::ostream& out, const MarkupString& text) { return out << text.str(); }

private:
    struct Shared {
        explicit Shared(std::string text) : text(std::move(text)) {}
        std::string text;
        std::atomic<std::size_t> references{1};
    };
    static const std::string& none() noexcept {
        static const std::string none;
        return none;
    }

    Shared* text_ = nullptr;
};

} // namespace chemistry

template <>
struct fmt::formatter<chemistry::MarkupString> : fmt::formatter<std::string_view> {
    template <typename Context>
    auto format(const chemistry::MarkupString& text, Context& context) const {
        return fmt::formatter<std::string_view>::format(std::string_view(text), context);
    }
};

template <>
struct std::hash<chemistry::MarkupString> {
    std::size_t operator()(const chemistry::MarkupString& text) const noexcept {
        return std::hash<std::string>{}(text.str());
    }
};
