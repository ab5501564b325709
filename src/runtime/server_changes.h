#pragma once
// Other stations' changes to a roster on a database server, told to the windows that show it:
// the server's notifications are read when they arrive, and `changed` names the files at the
// next idle moment.  With the roster in a folder nothing is ever told (the folder's windows
// see other stations' changes as they always have).

#include <QList>
#include <QObject>

class QSocketNotifier;
class QTimer;

namespace velmora::runtime {

class ServerChanges : public QObject {
    Q_OBJECT
  public:
    // The process's, over the process's store.
    static ServerChanges& instance();

  signals:
    // The files (data::FileId values) another station changed.
    void changed(const QList<int>& files);

  private:
    ServerChanges();
    // Follows the store's connection: a new one (after the server went away) has a new socket.
    void follow();
    void read();

    QSocketNotifier* notifier_ = nullptr;
    QTimer* follower_ = nullptr;
};

}  // namespace velmora::runtime
