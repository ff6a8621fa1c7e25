#include "Platform/Coding/JSONCoding.hpp"
#include "ZorvikQuery/AccountData.hpp"

#include "ZorvikModels/Service/AccessTokenDTO.hpp"

namespace zorvikquery {

const primitives::SerialQueue& detail::zorvikLockQueue() {
    static const primitives::SerialQueue queue("ZorvikQuery.value.lock.queue");
    return queue;
}

AccountData::AccountData(platform::UUID id, std::string user, std::string host, std::int64_t port)
    : id_(id), host_(std::move(host)), port_(port), user_(std::move(user)) {}

void AccountData::setHost(std::string host) {
    objectWillChange.send({});
    host_.setValue(std::move(host));
}

void AccountData::setPort(std::int64_t port) {
    objectWillChange.send({});
    port_.setValue(port);
}

void AccountData::setUser(std::string user) {
    objectWillChange.send({});
    user_.setValue(std::move(user));
}

std::string AccountData::description() const { return user() + "@" + host(); }

bool operator==(const AccountData& a, const AccountData& b) {
    return a.id() == b.id() && a.user() == b.user() && a.host() == b.host();
}

void AccountData::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    container.encode("id", id_);
    container.encode("user", user());
    container.encode("host", host());
    container.encode("port", port());
}

AccountData AccountData::decode(platform::Decoder& decoder) {
    auto container = decoder.container();
    const auto id = container.decode<platform::UUID>("id");
    auto user = container.decode<std::string>("user");
    auto host = container.decode<std::string>("host");
    const auto port = container.decodeIfPresent<std::int64_t>("port").value_or(8080);
    return AccountData(id, std::move(user), std::move(host), port);
}

AccessToken AccessToken::fromData(const platform::Data& data) {
    platform::JSONDecoder decoder;
    decoder.dateDecodingStrategy = platform::JSONDateStrategy::millisecondsSince1970;
    const auto reply = decoder.decode<zorvikmodels::AccessTokenDTO>(data);
    return AccessToken{reply.accessToken, reply.expiresAt, reply.issuer, std::nullopt};
}

} // namespace zorvikquery
