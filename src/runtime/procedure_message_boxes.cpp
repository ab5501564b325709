#include "runtime/procedure_message_boxes.h"

#include <QPointer>

#include <vector>

#include "runtime/procedure.h"
#include "runtime/procedure_thread.h"

namespace velmora::runtime {

int ProcedureMessageBoxes::show(const data::MessageBox& box) {
    // The procedure that asks and the callers waiting for it, all on the asking thread.
    std::vector<QPointer<Procedure>> waiting;
    for (Procedure* procedure : ProcedureThread::current().procedures()) {
        procedure->enterBox();
        waiting.emplace_back(procedure);
    }
    const int answer = QtMessageBoxes::show(box);
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) {
        if (*it) {
            (*it)->leaveBox();
        }
    }
    return answer;
}

}  // namespace velmora::runtime
