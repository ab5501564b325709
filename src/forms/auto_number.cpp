#include "forms/auto_number.h"

#include "data/errors.h"
#include "data/message_boxes.h"
#include "data/warnings.h"

namespace velmora::forms {

using namespace data;

namespace {

constexpr int AttemptsPerSeries = 3;

}  // namespace

bool AutoNumberRoster::run(Record& start) {
    attempts_ = 0;
    file_.record() = start;
    for (;;) {
        for (int failed = 0; failed < AttemptsPerSeries;) {
            switch (attempt(start)) {
                case Attempt::Added:
                    return true;
                case Attempt::Unreadable:
                    ShowWarning(WarningRecordRetrieval, file_.def().lowerLabel());
                    return false;
                case Attempt::NoFreeNumber:
                    // Trying again cannot help until a model at the top is deleted.
                    failed = AttemptsPerSeries;
                    break;
                case Attempt::Failed:
                    ++failed;
                    break;
            }
        }
        if (ShowWarning(WarningNumberingFailed) != ButtonRetry)
            return false;
    }
}

AutoNumberRoster::Attempt AutoNumberRoster::attempt(Record& start) {
    file_.setOrder(numbering_.key);
    const int read = file_.previous();
    if (read != NoError && read != NoRecordErr)
        return Attempt::Unreadable;
    const Decimal highest =
        read == NoError ? file_.record().decimal(numbering_.field) : Decimal::fromInteger(0);
    number_ = highest.plus(Decimal::fromInteger(1));
    file_.record() = start;
    // The number must fit its field as it is: a wrapped, cut or zero number would give the
    // new model another's number, or none.
    if (!file_.record().setDecimal(numbering_.field, number_)) {
        setError(RecordLimitErr, "The roster has no free model number");
        return Attempt::NoFreeNumber;
    }
    start = file_.record();
    if (beforeAdd_)
        beforeAdd_();
    ++attempts_;
    // Marked as held by this program, so that it does not outlive it as an empty model.
    return file_.addPlaceholder() == NoError ? Attempt::Added : Attempt::Failed;
}

}  // namespace velmora::forms
