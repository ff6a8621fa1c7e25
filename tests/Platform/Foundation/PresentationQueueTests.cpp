/*
 * Drives a PresentationQueue of alerts, confirmations and sheets. The front request is the one
 * published through current; answering or withdrawing it calls its handler and brings up the next.
 * An answer must fit the kind of the shown request, or it is refused and nothing moves. The
 * handlers write to local vectors by reference, so those must outlive the answers.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Foundation/PresentationQueue.hpp"

namespace platform {
namespace {

using Kind = PresentationRequest::Kind;
using Role = ConfirmationButton::Role;

/// The names of the requests the queue shows, in the order it shows them.
struct ShownLog {
    // Subscribing delivers the current value at once, so a log made on an empty queue begins with
    // "-".
    explicit ShownLog(PresentationQueue& queue)
        : subscription(queue.current.sink([this](const std::optional<PresentationRequest>& request) {
              shown.push_back(request ? request->name : "-");
          })) {}
    // Declared before the subscription because the first delivery arrives while that is being
    // constructed and already appends here. The callback holds this, so a log must stay where it
    // was created.
    std::vector<std::string> shown;
    Cancellable subscription;
};

TEST(PresentationQueue, ShowsOneRequestAtATimeFirstInFirstOutAndEachHearsItsAnswerOnce) {
    PresentationQueue queue;
    ShownLog log(queue);
    std::vector<std::string> heard;
    queue.alert({"Reading Error", "missing"}, [&] { heard.push_back("alert"); }, "first");
    // An answer without a button would be recorded as "confirm 9", which no index of these two
    // buttons can produce.
    queue.confirm({"Remove?", ""}, {{"Remove", Role::destructive}, {"Cancel", Role::cancel}},
                  [&](std::optional<std::size_t> chosen) { heard.push_back("confirm " + std::to_string(chosen.value_or(9))); },
                  "second");
    queue.presentSheet<double>("third", 50.0, [&](std::optional<double> range) {
        heard.push_back("sheet " + (range ? std::to_string(static_cast<int>(*range)) : std::string("none")));
    });
    EXPECT_EQ(log.shown, (std::vector<std::string>{"-", "first"})) << "later requests wait";
    ASSERT_EQ(queue.requests().size(), 3u);
    EXPECT_EQ(queue.requests()[0].kind, Kind::alert);
    // An alert is given no buttons by its caller and gets a single OK.
    EXPECT_EQ(queue.requests()[0].buttons, (std::vector<ConfirmationButton>{{"OK", Role::accept}}));
    // The content is type-erased, so the cast must name the exact type given to presentSheet; any
    // other throws.
    EXPECT_EQ(std::any_cast<double>(queue.requests()[2].content), 50.0);

    // Each kind has its own form of answer: nothing for an alert, a button index for a
    // confirmation, a typed value for a sheet.
    queue.finish();
    queue.finish(std::size_t{0});
    queue.finishSheet<double>(42.0);
    EXPECT_EQ(heard, (std::vector<std::string>{"alert", "confirm 0", "sheet 42"}));
    EXPECT_EQ(log.shown, (std::vector<std::string>{"-", "first", "second", "third", "-"}));
    EXPECT_TRUE(queue.isEmpty());
    queue.finish(); // nothing shown: nothing happens
    EXPECT_EQ(heard.size(), 3u);
}

TEST(PresentationQueue, AnAnswerOfTheWrongKindIsRefusedAndTheRequestStaysShown) {
    PresentationQueue queue;
    std::vector<std::optional<std::size_t>> chosen;
    queue.confirm({"Update all lines?", ""}, {{"Yes", Role::accept}, {"No", Role::cancel}},
                  [&](std::optional<std::size_t> answer) { chosen.push_back(answer); });
    // A refusal must throw without calling the handler or removing the request, or the plain
    // finish below would have nothing left to answer.
    EXPECT_THROW(queue.finish(std::string("Yes")), std::invalid_argument);
    EXPECT_THROW(queue.finish(std::size_t{2}), std::invalid_argument) << "two buttons only";
    EXPECT_TRUE(chosen.empty());
    queue.finish(); // closed without a button
    EXPECT_EQ(chosen, (std::vector<std::optional<std::size_t>>{std::nullopt}));

    std::vector<std::optional<int>> results;
    queue.presentSheet<int>("count", {}, [&](std::optional<int> result) { results.push_back(result); });
    // The result type has to match the sheet's own: a double is not converted for a sheet that
    // expects an int.
    EXPECT_THROW(queue.finishSheet<double>(1.0), std::invalid_argument);
    ASSERT_TRUE(queue.current.value());
    EXPECT_EQ(queue.current.value()->name, "count");
    // An empty result of the right type is a valid answer and means the sheet was cancelled.
    queue.finishSheet<int>(std::nullopt);
    EXPECT_EQ(results, (std::vector<std::optional<int>>{std::nullopt})) << "cancelled";

    queue.alert({"Saved", ""});
    // The index 0 is refused even though the alert shows one OK button.
    EXPECT_THROW(queue.finish(std::size_t{0}), std::invalid_argument) << "an alert takes no answer";
}

TEST(PresentationQueue, WithdrawnRequestsHearNothingChosenAndWhatAnAnswerQueuesWaitsBehindTheQueue) {
    PresentationQueue queue;
    ShownLog log(queue);
    std::vector<std::string> heard;
    const auto shown = queue.presentSheet<bool>("shown", {}, [&](std::optional<bool> r) {
        heard.push_back(r ? "shown answered" : "shown withdrawn");
    });
    const auto waiting = queue.presentSheet<bool>("waiting", {}, [&](std::optional<bool> r) {
        heard.push_back(r ? "waiting answered" : "waiting withdrawn");
    });
    queue.alert({"Last", ""}, [&] {
        heard.push_back("last");
        // Queues a request from within a handler, while the queue is still busy finishing the
        // alert being answered.
        queue.alert({"Again", ""}, {}, "again");
    }, "last");

    queue.withdraw(waiting);
    EXPECT_EQ(heard, (std::vector<std::string>{"waiting withdrawn"}));
    EXPECT_EQ(log.shown, (std::vector<std::string>{"-", "shown"})) << "the shown request stays";
    queue.withdraw(waiting); // gone already
    // An id that is not in the queue is ignored, as is one already withdrawn, so no handler runs a
    // second time.
    queue.withdraw(12345);
    EXPECT_EQ(heard.size(), 1u);

    // What an answer queues waits behind what already waits.
    queue.withdraw(shown);
    // Queued while "last" is still shown, so it gets ahead of "again", which exists only once the
    // handler of "last" has run.
    queue.alert({"Meanwhile", ""}, {}, "meanwhile");
    EXPECT_EQ(log.shown, (std::vector<std::string>{"-", "shown", "last"}));
    // This answers "last" and so queues "again"; the second call answers "meanwhile" and brings
    // "again" up.
    queue.finish();
    queue.finish();
    EXPECT_EQ(log.shown, (std::vector<std::string>{"-", "shown", "last", "meanwhile", "again"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"waiting withdrawn", "shown withdrawn", "last"}));

    // Ids are the queue's own, counted up.
    EXPECT_LT(shown, waiting);
    EXPECT_EQ(queue.requests().front().name, "again");
}

} // namespace
} // namespace platform
