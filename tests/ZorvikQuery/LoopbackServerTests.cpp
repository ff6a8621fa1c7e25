#include <gtest/gtest.h>

#include "QueryTestSupport.hpp"
#include "ZorvikQuery/LoopbackServer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <thread>

#include "Platform/Foundation/Files.hpp"
#include "FullDisk.hpp"
#include "TemporaryFolder.hpp"
#include "ZorvikQuery/AccessTokenCache.hpp"
#include "ZorvikQuery/CurlTransport.hpp"
#include "ZorvikQuery/URLError.hpp"

namespace {

using namespace zorvikquery;

using querytests::httpAnswer;
using querytests::LoopbackListener;
using querytests::LoopbackServer;

/// The code of the URLError with which sending fails.
std::int64_t failureCode(const URLRequest& request, std::stop_token stop = {}) {
    try {
        CurlTransport().send(request, stop);
    } catch (const URLError& error) {
        return error.code();
    }
    ADD_FAILURE() << request.url << " answered";
    return 0;
}

URLRequest requestTo(const std::string& url, double timeout = 10) {
    URLRequest request;
    request.url = url;
    request.timeoutInterval = timeout;
    return request;
}

TEST(LoopbackServer, SignsInOverHTTP) {
    LoopbackServer server(httpAnswer("200 OK", R"({"accessToken":"abc","expiresAt":4102444800000,"issuer":"loop"})"));
    AccessTokenCache<QueryRoute> cache(querytests::loopbackDefaults(), std::make_shared<CurlTransport>());
    const AccountData account(platform::UUID(), "anna", "localhost", server.port());
    const auto token = cache.token(account, "pw", {});
    EXPECT_EQ(token.token, "abc");
    EXPECT_EQ(token.issuer, "loop");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].starts_with("GET /api/user/token HTTP/1.1\r\n")) << requests[0];
    EXPECT_NE(requests[0].find("authorization: Basic YW5uYTpwdw==\r\n"), std::string::npos) << requests[0];
}

TEST(LoopbackServer, ARejectedSignIn) {
    LoopbackServer server(httpAnswer("401 Unauthorized", R"({"error":true,"reason":"Unauthorized"})"));
    AccessTokenCache<QueryRoute> cache(querytests::loopbackDefaults(), std::make_shared<CurlTransport>());
    const AccountData account(platform::UUID(), "anna", "localhost", server.port());
    try {
        cache.token(account, "wrong", {});
        FAIL() << "signed in";
    } catch (const ZorvikQueryError& error) {
        EXPECT_EQ(error.kind(), ZorvikQueryError::Kind::unauthorizedServerAccess);
    }
}

TEST(LoopbackServer, PostsABodyAndDoesNotFollowRedirects) {
    LoopbackServer server(httpAnswer("302 Found", "", "Location: http://127.0.0.1:1/elsewhere\r\n"));
    ZorvikRequestBuilder<QueryRoute> builder(ZorvikQueryDatabase::zorvikDB, "localhost", server.port(), "anna",
                                             querytests::loopbackDefaults(), nullptr);
    builder.token("t").content(std::vector<int>{1, 2});
    const auto answer = CurlTransport().send(builder.request(QueryRoute::insertEvents), {});
    EXPECT_EQ(answer.response.statusCode, 302);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].starts_with("POST /api/zorvik/events/insertEvents HTTP/1.1\r\n"));
    EXPECT_TRUE(requests[0].ends_with("\r\n\r\n[1,2]")) << requests[0];
    EXPECT_NE(requests[0].find("content-type: application/json\r\n"), std::string::npos);
}

TEST(LoopbackServer, AClosedPortCannotConnect) {
    int port = 0;
    {
        LoopbackServer server(httpAnswer("200 OK", "{}"));
        port = server.port();
    }
    const auto code = failureCode(requestTo("http://127.0.0.1:" + std::to_string(port) + "/api/user/token"));
    EXPECT_EQ(code, URLError::cannotConnectToHost);
    EXPECT_EQ(ZorvikQueryError::from(URLError(code)).kind(), ZorvikQueryError::Kind::couldNotConnectToHost);
}

TEST(LoopbackServer, IsReachedWithoutTheEnvironmentsProxy) {
    LoopbackServer server(httpAnswer("200 OK", "{}"));
    const char* saved = std::getenv("http_proxy");
    const std::string restore = saved ? saved : "";
    setenv("http_proxy", "http://127.0.0.2:9", 1); // nothing listens there
    EXPECT_EQ(CurlTransport().send(requestTo("http://127.0.0.1:" + std::to_string(server.port()) + "/"), {}).response.statusCode,
              200);
    if (saved) setenv("http_proxy", restore.c_str(), 1); else unsetenv("http_proxy");
}

TEST(LoopbackServer, TLSStaysOnAgainstAPlainServer) {
    LoopbackServer server(httpAnswer("200 OK", "{}"));
    EXPECT_EQ(failureCode(requestTo("https://127.0.0.1:" + std::to_string(server.port()) + "/api/user/token")),
              URLError::secureConnectionFailed);
}

TEST(LoopbackServer, ASilentServerTimesOut) {
    // A listening socket that never accepts: the connection is made, no answer ever comes.
    const LoopbackListener listener;
    EXPECT_EQ(failureCode(requestTo("http://127.0.0.1:" + std::to_string(listener.port) + "/", 0.2)), URLError::timedOut);
    ::close(listener.socket);
}

TEST(CurlTransport, RefusesWhatItMustNotSend) {
    EXPECT_EQ(failureCode(requestTo("file:///etc/passwd")), URLError::unknown);
    auto request = requestTo("http://127.0.0.1:1/");
    request.setValue("Bearer t\r\nX-Injected: 1", "authorization");
    EXPECT_THROW(CurlTransport().send(request, {}), ZorvikQueryError);
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_EQ(failureCode(requestTo("http://127.0.0.1:1/"), stopped.get_token()), URLError::cancelled);
}

TEST(CurlTransport, BoundsTheAnswer) {
    LoopbackServer server(httpAnswer("200 OK", std::string(4096, 'x')));
    EXPECT_THROW(CurlTransport(1024).send(requestTo("http://127.0.0.1:" + std::to_string(server.port()) + "/"), {}),
                 URLError);
}

/// Answers every request with a body of 4 KiB, for the transports' own download.
class FixedTransport : public HTTPTransport {
public:
    HTTPAnswer send(const URLRequest&, std::stop_token) override {
        return {HTTPURLResponse{200}, platform::Data(4096, 0x78)};
    }
};

// A download that cannot be put in its file says which file and why, by either transport.
TEST(Download, AFileThatCannotBeWrittenIsNamedWithTheReason) {
    LoopbackServer server(httpAnswer("200 OK", std::string(4096, 'x')));
    const auto request = requestTo("http://127.0.0.1:" + std::to_string(server.port()) + "/");
    testsupport::TemporaryFolder folder;
    const auto file = folder.path / "download";
    CurlTransport curl;
    FixedTransport fixed;
    for (HTTPTransport* transport : std::initializer_list<HTTPTransport*>{&curl, &fixed}) {
        std::string said, reason;
        {
            const testsupport::FullDisk full;
            try {
                transport->download(request, file, 1 << 20, {}, {});
            } catch (const platform::FileError& error) {
                said = error.what();
                reason = error.reason();
            }
        }
        EXPECT_EQ(said, "The downloaded data could not be written to the file \"" + file.string() + "\": File too large.");
        EXPECT_EQ(reason, "File too large");
        try {
            transport->download(request, folder.path / "missing" / "download", 1 << 20, {}, {});
            ADD_FAILURE() << "a file in a missing folder was made";
        } catch (const platform::FileError& error) {
            EXPECT_EQ(std::string(error.what()), "The file \"" + (folder.path / "missing" / "download").string() +
                                                     "\" for the downloaded data could not be created: No such file or "
                                                     "directory.");
        }
        EXPECT_EQ(transport->download(request, file, 1 << 20, {}, {}).statusCode, 200);
        EXPECT_EQ(std::filesystem::file_size(file), 4096u);
    }
}

} // namespace
