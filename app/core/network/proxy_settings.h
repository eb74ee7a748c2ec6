#pragma once

#include <QList>
#include <QNetworkProxy>
#include <QUrl>
#include <functional>

// The proxies the program's requests go through, read beside the window.
//
// Left to itself, Qt asks the system's proxy configuration for every request
// to an address off this machine, on the thread that makes the request: the
// UI thread waits meanwhile for Qt's helper thread to look it up (half a
// millisecond on a quiet machine, tens beside busy programs). Instead, every
// request of the process takes the answer read last, at once, and the
// configuration is read on a worker: at start for the program's server, and
// for any other address the first time a request goes there; until then such
// a request takes the server's answer (the same in every usual configuration),
// or goes direct when nothing was read yet.
//
// The platform tells of no proxy change that could be heard without waiting on
// the UI thread (its network announcements are system-bus calls), so the
// configuration is read again when it shows: after a request could not reach
// its server or its proxy. Loopback addresses never take a proxy (Qt's rule).
namespace proxy_settings {

// Looks up the system's proxies for a query; may take long, runs on a worker.
using Lookup = std::function<QList<QNetworkProxy>(const QNetworkProxyQuery&)>;

// Every request of the process answers from what was read from now on, and
// the reading starts with `server`. `lookup` stands in for the system's in
// tests. Called at start; called again, it starts over.
void install(const QUrl& server, Lookup lookup = {});

// A request could not reach its server or its proxy: every address is read
// again (once at a time), so a changed configuration is in force for the
// next request.
void unreachable();

// Qt's own lookup per request again, nothing read (tests).
void resetForTests();

}  // namespace proxy_settings
