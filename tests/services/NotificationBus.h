// A private session bus for a test (its own dbus-daemon, listening on a
// socket in a scratch folder) and a small notification server on it that
// answers org.freedesktop.Notifications and records what it was asked.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <systemd/sd-bus.h>

#include "tests/platform/TempDir.h"

// POSIX leaves this declaration to the program; it passes the test's own environment on to the
// daemon.
extern char** environ;

namespace qmtest {

class PrivateSessionBus {
public:
    // Blocks until the daemon has printed its address, so a bus with a non-empty Address() can be
    // connected to at once. If the pipe or the start fails, the address stays empty and nothing is
    // thrown.
    PrivateSessionBus() {
        const std::string config = _folder.Write("bus.conf", R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)" + _folder.Path() + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
        int fds[2];
        if (::pipe(fds) != 0) return;
        std::string configArg = "--config-file=" + config;
        char program[] = "dbus-daemon";
        char nofork[] = "--nofork";
        char print[] = "--print-address=3";
        char* argv[] = {program, configArg.data(), nofork, print, nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The reading end goes first: it may be the descriptor 3 itself.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // Puts the writing end on the descriptor that --print-address names.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawnp(&_pid, program, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // posix_spawnp returns its error number directly. The pid is set back to 0 because its
        // value is not specified after a failure, and the destructor acts on it.
        if (rc != 0) {
            _pid = 0;
            ::close(fds[0]);
            return;
        }
        // The parent's writing end is already closed. If the daemon exits without printing, read
        // reports end of file and the loop ends, instead of waiting forever.
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') _address += c;
        ::close(fds[0]);
    }
    ~PrivateSessionBus() {
        // The check matters: kill with pid 0 would signal the test's whole process group. Waiting
        // afterwards reaps the child and makes sure it has gone before the folder is removed.
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            int status = 0;
            ::waitpid(_pid, &status, 0);
        }
    }
    // A copy would stop the same daemon twice.
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // "unix:path=...,guid=..."; empty when the daemon did not start.
    const std::string& Address() const { return _address; }

private:
    // Holds the configuration and the socket. The destructor body stops the daemon before this
    // member removes them.
    TempDir _folder;
    pid_t _pid = 0;
    std::string _address;
};

// Once the constructor is done, only the worker thread uses the bus connection, until the
// destructor has joined it. The test's thread reads copies of the records under the mutex.
class FakeNotificationServer {
public:
    struct Notified {
        std::uint32_t id;
        std::string appName;
        std::uint32_t replacesId;
        std::string icon;
        std::string summary;
        std::string body;
        std::vector<std::string> actions;
        int urgency;  // -1 when the hint was not given
        std::int32_t expireTimeout;
    };

    explicit FakeNotificationServer(const std::string& address) {
        sd_bus_new(&_bus);
        sd_bus_set_address(_bus, address.c_str());
        // Makes the connection introduce itself to the bus daemon, which it must do before it can
        // own a name. It has to be set before the start.
        sd_bus_set_bus_client(_bus, 1);
        // The name is requested last, so the object already answers when clients can first find
        // the service. The first failing step ends the chain.
        _isReady = sd_bus_start(_bus) >= 0 &&
                   sd_bus_add_object_vtable(_bus, nullptr, "/org/freedesktop/Notifications",
                                            "org.freedesktop.Notifications", kVtable, this) >= 0 &&
                   sd_bus_request_name(_bus, "org.freedesktop.Notifications", 0) >= 0;
        // Starts even when the set-up failed, so the destructor can always join. Processing then
        // returns an error and the loop ends.
        _thread = std::thread([this] {
            while (!_isStopping) {
                int r = sd_bus_process(_bus, nullptr);
                // A positive result means that something was handled and more may be queued, so it
                // waits only when there is nothing to do.
                if (r > 0) continue;
                if (r < 0) break;
                // The limit is in microseconds: at most 20 ms pass before the stop flag is looked
                // at again.
                sd_bus_wait(_bus, 20'000);
            }
        });
    }
    ~FakeNotificationServer() {
        _isStopping = true;
        // The join comes before the connection is closed, because an sd-bus connection must not be
        // used from two threads at once.
        _thread.join();
        sd_bus_flush_close_unref(_bus);
    }
    FakeNotificationServer(const FakeNotificationServer&) = delete;
    FakeNotificationServer& operator=(const FakeNotificationServer&) = delete;

    bool IsReady() const { return _isReady; }
    std::vector<Notified> Notifications() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _notified;
    }
    std::vector<std::uint32_t> Closed() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _closed;
    }

private:
    // Reads the arguments strictly in the order of the method's signature, since the message is a
    // cursor that moves forward. A negative return makes sd-bus answer the caller with an error.
    static int OnNotify(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* server = static_cast<FakeNotificationServer*>(self);
        Notified n{};
        n.urgency = -1;
        const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        int r = sd_bus_message_read(m, "susss", &app, &n.replacesId, &icon, &summary, &body);
        if (r < 0) return r;
        // The pointers lead into the message and end with it, so the texts are copied.
        n.appName = app;
        n.icon = icon;
        n.summary = summary;
        n.body = body;
        char** actions = nullptr;
        if ((r = sd_bus_message_read_strv(m, &actions)) < 0) return r;
        // The list and each string in it belong to the caller and are freed here. An empty list
        // may come back as null.
        for (char** a = actions; a != nullptr && *a != nullptr; ++a) {
            n.actions.emplace_back(*a);
            std::free(*a);
        }
        std::free(actions);
        if ((r = sd_bus_message_enter_container(m, 'a', "{sv}")) < 0) return r;
        while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
            const char* key = nullptr;
            sd_bus_message_read(m, "s", &key);
            // Keeps the urgency only if it is a byte. Other hints are skipped whole, because an
            // entry can be left only when its content has been read.
            if (std::string(key) == "urgency" && sd_bus_message_enter_container(m, 'v', "y") > 0) {
                std::uint8_t u = 0;
                sd_bus_message_read(m, "y", &u);
                n.urgency = u;
                sd_bus_message_exit_container(m);
            } else {
                sd_bus_message_skip(m, "v");
            }
            sd_bus_message_exit_container(m);
        }
        sd_bus_message_exit_container(m);
        if ((r = sd_bus_message_read(m, "i", &n.expireTimeout)) < 0) return r;
        {
            std::lock_guard<std::mutex> lock(server->_mutex);
            // Ids start at 1, as 0 in replacesId means that nothing is replaced. The record is
            // stored before the reply goes out, so a client that has its id also finds the
            // notification in the list.
            n.id = ++server->_nextId;
            server->_notified.push_back(n);
        }
        return sd_bus_reply_method_return(m, "u", n.id);
    }
    static int OnClose(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* server = static_cast<FakeNotificationServer*>(self);
        std::uint32_t id = 0;
        int r = sd_bus_message_read(m, "u", &id);
        if (r < 0) return r;
        {
            std::lock_guard<std::mutex> lock(server->_mutex);
            server->_closed.push_back(id);
        }
        return sd_bus_reply_method_return(m, "");
    }
    static int OnCapabilities(sd_bus_message* m, void*, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "as", 2, "body", "icon-static");
    }
    static int OnServerInformation(sd_bus_message* m, void*, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "ssss", "fake", "quillmere tests", "1", "1.2");
    }

    // Static storage, because sd-bus keeps using the table after registration. The handlers get
    // the server through the pointer passed when the object was added.
    static constexpr sd_bus_vtable kVtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", OnNotify, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("CloseNotification", "u", "", OnClose, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("GetCapabilities", "", "as", OnCapabilities, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("GetServerInformation", "", "ssss", OnServerInformation, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END,
    };

    sd_bus* _bus = nullptr;
    bool _isReady = false;
    std::atomic<bool> _isStopping{false};
    // Guards both lists and the id counter; mutable so that the const readers can lock it.
    mutable std::mutex _mutex;
    std::vector<Notified> _notified;
    std::vector<std::uint32_t> _closed;
    std::uint32_t _nextId = 0;
    std::thread _thread;
};

}  // namespace qmtest
