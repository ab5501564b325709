#pragma once
// SIGTERM (a logout, a service manager, `kill`) asks the program to end as the user would: the
// signal handler only writes a byte into a pipe, and the event loop turns that into
// `requested()`, where the program closes its frame as a normal close does, so that every
// window saves its position and the report page folders are removed.
//
//     TerminationRequests terminations;
//     QObject::connect(&terminations, &TerminationRequests::requested, ...close the frame...);

#include <QObject>

class QSocketNotifier;

namespace velmora::runtime {

class TerminationRequests : public QObject {
    Q_OBJECT

  public:
    // Takes SIGTERM over for as long as it lives (one at a time); its end gives the signal
    // back to what handled it before.
    explicit TerminationRequests(QObject* parent = nullptr);
    ~TerminationRequests() override;
    TerminationRequests(const TerminationRequests&) = delete;
    TerminationRequests& operator=(const TerminationRequests&) = delete;

  signals:
    void requested();

  private:
    void readRequests();

    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
};

}  // namespace velmora::runtime
