#pragma once

#include <memory>

class QWebEngineProfile;

// The browsing session every embedded browser of the station shares: one
// in-memory profile (cookies, local storage and cache never reach the disk).
// Ending it drops all of that, so the next customer starts with nothing the
// previous one left. Main thread only.
class TWebSession
{
public:
    TWebSession() = delete;

    // The current profile, made on first use.
    static std::shared_ptr<QWebEngineProfile> Current();
    // Deletes the cookies and the cache of the current profile and retires it:
    // the browsers made afterwards start on a fresh profile with empty storage;
    // the old one goes with its last browser.
    static void EndSession();

    // The browser engine refuses to start its sandbox as root; the sandbox is
    // switched off then (and only then). Called before the engine starts.
    static void PrepareProcess();
};
