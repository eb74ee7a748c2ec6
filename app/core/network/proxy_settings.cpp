#include "core/network/proxy_settings.h"

#include "utils/worker_jobs.h"

#include <QCoreApplication>
#include <QHash>
#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QSet>
#include <utility>

namespace proxy_settings {
namespace {

using Answers = QHash<QString, QList<QNetworkProxy>>;

// Where a query goes: its kind, scheme, host and port (not its path).
QString placeOf(const QNetworkProxyQuery& query) {
    return QStringLiteral("%1 %2://%3:%4")
        .arg(int(query.queryType()))
        .arg(query.protocolTag().toLower(), query.peerHostName().toLower())
        .arg(query.peerPort());
}

// The query a place is read with: the address without its path.
QNetworkProxyQuery placeQuery(const QNetworkProxyQuery& query) {
    if (query.queryType() != QNetworkProxyQuery::UrlRequest) return query;
    QUrl url;
    url.setScheme(query.url().scheme());
    url.setHost(query.url().host());
    url.setPort(query.url().port());
    return QNetworkProxyQuery(url);
}

void readFor(const QList<QNetworkProxyQuery>& queries);

// Answers from what was read, never waiting. Qt asks it under a lock of its
// own, on whatever thread makes a connection, and swaps it for the next one
// under that lock: a factory never changes while it is asked.
class ReadAnswers final : public QNetworkProxyFactory {
public:
    ReadAnswers(Answers answers, QList<QNetworkProxy> unread)
        : _answers(std::move(answers)), _unread(std::move(unread)) {}

    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        // Nothing listens through a proxy; the system answers so too.
        if (query.queryType() == QNetworkProxyQuery::TcpServer) return {QNetworkProxy(QNetworkProxy::NoProxy)};
        const auto found = _answers.constFind(placeOf(query));
        if (found != _answers.cend()) return *found;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [query] { readFor({placeQuery(query)}); }, Qt::QueuedConnection);
        return _unread;
    }

private:
    const Answers _answers;
    // For a place not read yet.
    const QList<QNetworkProxy> _unread;
};

// On the UI thread only.
struct State {
    bool installed = false;
    Lookup lookup;
    QString server;
    Answers answers;
    // Every place asked for, read or under way, by its query.
    QHash<QString, QNetworkProxyQuery> places;
    QSet<QString> underWay;
    // Reads made for an earlier install are dropped.
    quint64 generation = 0;
};

State& state() {
    static State s;
    return s;
}

QThreadPool& lookupPool() {
    static QThreadPool& pool = worker_jobs::makePool(QStringLiteral("proxy-lookup"), 1);
    return pool;
}

// Installs what was read; a place not read yet takes the server's answer.
void answerFromWhatWasRead() {
    const State& s = state();
    QNetworkProxyFactory::setApplicationProxyFactory(
        new ReadAnswers(s.answers, s.answers.value(s.server, {QNetworkProxy(QNetworkProxy::NoProxy)})));
}

void store(quint64 generation, const QList<QNetworkProxyQuery>& queries, const QList<QList<QNetworkProxy>>& answers) {
    State& s = state();
    if (generation != s.generation) return;
    for (const QNetworkProxyQuery& query : queries) s.underWay.remove(placeOf(query));
    // Dropped at quit: nothing was read.
    if (answers.size() != queries.size()) return;
    for (qsizetype i = 0; i < queries.size(); ++i) {
        // An empty answer means no proxy, as Qt takes it.
        s.answers.insert(placeOf(queries[i]),
                         answers[i].isEmpty() ? QList<QNetworkProxy>{QNetworkProxy(QNetworkProxy::NoProxy)}
                                              : answers[i]);
    }
    answerFromWhatWasRead();
}

// Reads the places of the queries not under way yet, on the worker.
void readFor(const QList<QNetworkProxyQuery>& queries) {
    State& s = state();
    if (!s.installed) return;
    QList<QNetworkProxyQuery> toRead;
    for (const QNetworkProxyQuery& query : queries) {
        const QString place = placeOf(query);
        s.places.insert(place, query);
        if (!s.underWay.contains(place)) {
            s.underWay.insert(place);
            toRead << query;
        }
    }
    if (toRead.isEmpty()) return;
    const quint64 generation = s.generation;
    worker_jobs::start(lookupPool(),
                       [lookup = s.lookup, toRead] {
                           QList<QList<QNetworkProxy>> answers;
                           for (const QNetworkProxyQuery& query : toRead) answers << lookup(query);
                           return answers;
                       })
        .then(QCoreApplication::instance(), [generation, toRead](const QList<QList<QNetworkProxy>>& answers) {
            store(generation, toRead, answers);
        });
}

// Forgets what was read; reads still under way are dropped when they end.
void forgetAll() {
    State& s = state();
    const quint64 generation = s.generation + 1;
    s = State();
    s.generation = generation;
}

}  // namespace

void install(const QUrl& server, Lookup lookup) {
    forgetAll();
    State& s = state();
    s.installed = true;
    s.lookup = lookup ? std::move(lookup) : Lookup(&QNetworkProxyFactory::systemProxyForQuery);
    answerFromWhatWasRead();
    // A loopback address takes no proxy: Qt never asks for one.
    const QHostAddress address(server.host());
    if (server.host() == QLatin1String("localhost") || (!address.isNull() && address.isLoopback())) return;
    const QNetworkProxyQuery query = placeQuery(QNetworkProxyQuery(server));
    s.server = placeOf(query);
    readFor({query});
}

void unreachable() {
    const State& s = state();
    if (s.installed) readFor(s.places.values());
}

void resetForTests() {
    if (state().installed) QNetworkProxyFactory::setUseSystemConfiguration(true);
    forgetAll();
}

}  // namespace proxy_settings
