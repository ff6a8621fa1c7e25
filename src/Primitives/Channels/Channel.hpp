#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>

namespace primitives {

/// What every channel offers. Channels are handles: copies share one channel. Iterating a
/// channel receives until `receive()` gives nothing, that is until it is closed and drained.
template <class C>
concept Channel = std::copyable<C> && requires(C channel, const C constChannel, typename C::value_type value) {
    { constChannel.isClosed() } -> std::same_as<bool>;
    { constChannel.isEmpty() } -> std::same_as<bool>;
    { constChannel.count() } -> std::same_as<std::int64_t>;
    { channel.send(std::move(value)) } -> std::same_as<bool>;
    { channel.receive() } -> std::same_as<std::optional<typename C::value_type>>;
    channel.clear();
    channel.close();
};

/// Single-pass iterator over a channel: each step is one `receive()`.
template <class C>
class ChannelIterator {
public:
    using value_type = typename C::value_type;
    using difference_type = std::ptrdiff_t;

    ChannelIterator() = default;
    explicit ChannelIterator(C channel) : channel_(std::move(channel)) { current_ = channel_->receive(); }

    value_type& operator*() const { return *current_; }
    ChannelIterator& operator++() {
        current_ = channel_->receive();
        return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return !current_.has_value(); }

private:
    std::optional<C> channel_;
    mutable std::optional<value_type> current_;
};

/// Mixin that gives a channel `begin()` and `end()`.
template <class Derived>
class ChannelIteration {
public:
    auto begin() const { return ChannelIterator<Derived>(static_cast<const Derived&>(*this)); }
    std::default_sentinel_t end() const { return {}; }
};

/// Sends `value` into `channel`; see `send` of the channel.
template <Channel C>
bool send(C& channel, typename C::value_type value) {
    return channel.send(std::move(value));
}

/// Receives from `channel`; see `receive` of the channel.
template <Channel C>
std::optional<typename C::value_type> receive(C& channel) {
    return channel.receive();
}

} // namespace primitives
