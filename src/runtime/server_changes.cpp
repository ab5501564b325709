#include "runtime/server_changes.h"

#include <QSocketNotifier>
#include <QTimer>

#include "data/store.h"

namespace velmora::runtime {
namespace {

// How often the connection is looked at for a new socket: a local check, no round trip.
constexpr int FollowMs = 2000;

}  // namespace

ServerChanges& ServerChanges::instance() {
    static ServerChanges* changes = new ServerChanges;
    return *changes;
}

ServerChanges::ServerChanges() {
    if (!data::Store::configuredServerHome())
        return;
    follower_ = new QTimer(this);
    connect(follower_, &QTimer::timeout, this, &ServerChanges::follow);
    follower_->start(FollowMs);
    follow();
}

void ServerChanges::follow() {
    const int socket = data::Store::instance().changeSocket();
    if (notifier_ && notifier_->socket() == socket)
        return;
    delete notifier_;
    notifier_ = nullptr;
    if (socket < 0)
        return;
    notifier_ = new QSocketNotifier(socket, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ServerChanges::read);
}

void ServerChanges::read() {
    QList<int> files;
    for (data::FileId id : data::Store::instance().takeChangedFiles())
        files.push_back(static_cast<int>(id));
    // A socket that stays readable without a connection behind it is let go of at once.
    if (data::Store::instance().changeSocket() < 0)
        follow();
    if (!files.isEmpty())
        QTimer::singleShot(0, this, [this, files] { emit changed(files); });
}

}  // namespace velmora::runtime
