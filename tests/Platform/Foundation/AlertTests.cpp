/*
 * Checks how an alert takes its message from an error, given as an object or as an exception
 * pointer, and that alerts compare by identity rather than by content. The plain title and message
 * handed to the user do compare by content.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Platform/Foundation/Alert.hpp"
#include "Platform/Foundation/Error.hpp"

namespace platform {
namespace {

// An error whose alert tells more than its description.
class DetailedError : public Error, public AlertText {
public:
    DetailedError() : Error("Short") {}
    std::string alertText() const override { return "The details"; }
};

TEST(Alert, TheMessageOfAnErrorIsItsAlertTextElseItsDescription) {
    const struct {
        Alert alert;
        std::optional<std::string> message;
    } cases[]{
        {Alert("A", DetailedError()), "The details"},
        {Alert("A", Error("Described")), "Described"},
        {Alert("A", std::runtime_error("disk full")), "disk full"},
        {Alert("A", std::make_exception_ptr(DetailedError())), "The details"},
        {Alert("A", std::make_exception_ptr(42)), "unknown error"},
        {Alert("A", std::exception_ptr()), ""},
        {Alert("A"), std::nullopt},
    };
    // A null exception pointer gives an empty message, while an alert made from a title alone has
    // no message, so "" and nullopt must stay distinct.
    for (const auto& [alert, message] : cases) EXPECT_EQ(alert.message, message);
}

TEST(Alert, EveryAlertIsANewOneAndShowsItsTitleAndMessage) {
    const Alert first("Title", "Message"), second("Title", "Message");
    EXPECT_NE(first, second);
    EXPECT_EQ(first, first);
    EXPECT_EQ(first.userAlert(), (UserAlert{"Title", "Message"}));
    // A missing message turns into an empty text here.
    EXPECT_EQ(Alert("Title").userAlert(), (UserAlert{"Title", ""}));
}

} // namespace
} // namespace platform
