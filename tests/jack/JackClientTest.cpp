// Where no JACK server runs, a client opens nothing and asking starts none.
#include "jack/JackClient.h"
#include "jack/JackServer.h"

#include <jack/jack.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

// Guards against a client or a question that starts a server (libjack does unless told not to)
// and a client that believes itself open without one.
TEST(JackClient, WithoutAServerOpensNothingAndStartsNone) {
    const std::string server = "jack-room-test-" + std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    // libjack's words on the missing server are of no matter here.
    jack_set_error_function([](const char*) {});
    bool told = false;
    {
        JackClient client([&] { told = true; });
        EXPECT_FALSE(client.open("jack room test"));
        EXPECT_EQ(client.handle(), nullptr);
        EXPECT_FALSE(client.activate());
        EXPECT_FALSE(JackServer::hasPort("jack room test:in"));
        EXPECT_FALSE(JackServer::running()) << "asking or opening must not have started a server";
    }
    EXPECT_FALSE(told);
    unsetenv("JACK_DEFAULT_SERVER");
}
