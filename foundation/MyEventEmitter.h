// A static event bus keyed by integer ids. Each id has an ordered list of
// callbacks taking one loosely typed parameter.
//
// An emission walks a copy of the id's list as it was when the emission
// began, so a callback may register or unregister listeners (of any id)
// safely: a newly registered callback is not called in that emission, one
// unregistered by an earlier callback of the emission is skipped, and empty
// callbacks are skipped.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <vector>

class MyEventEmitter {
public:
    MyEventEmitter() = delete;

    using Callback = std::function<void(const std::any& param)>;

    // Appends the callback to the id's list; returns a token naming this one
    // registration (the same callback may be registered more than once).
    static int Register(int eventID, Callback callback);
    // Drops the id and its whole list.
    static void Unregister(int eventID);
    // Removes the registration named by the token; an emptied list stays.
    static void Unregister(int eventID, int token);
    static void UnregisterAll();

    // Calls the id's callbacks in registration order with param.
    static void Emit(int eventID, const std::any& param = {});

    // Number of callbacks registered under an id (0 when absent).
    static int Count(int eventID);

private:
    struct Entry {
        int token;
        Callback callback;
    };
    static std::map<int, std::vector<Entry>>& _EventData();
    static bool _IsRegistered(int eventID, int token);
    static inline int _nextToken = 1;
};
