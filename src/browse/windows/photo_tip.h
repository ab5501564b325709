#pragma once
// The highlighted model's first photo, in a tip beside its row: shown once the highlight has
// rested on a row for a moment while the list has the focus, gone as soon as the list scrolls,
// takes a key or loses the focus.  Only then, and only for that row, is the photo's thumbnail
// read: paging through the roster reads no photo at all.
//
//     auto* tip = new ModelPhotoTip(list, engine);
//     ... tip->rowMayHaveChanged();   // after every redisplay of the page

#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <cstdint>

namespace velmora::browse {

class BrowseList;
class ListControl;

class ModelPhotoTip : public QObject {
    Q_OBJECT

  public:
    // How long the highlight rests on a row before its photo shows.
    static constexpr int kRestMilliseconds = 400;

    ModelPhotoTip(ListControl* list, BrowseList& engine);
    ~ModelPhotoTip() override;

    // The tip's window (hidden while no photo shows).
    QLabel* tip() const { return tip_; }
    // The model whose photo the tip shows; 0 when hidden.
    int64_t shownModel() const { return shownModel_; }
    // Hides the tip and starts waiting for the highlight to rest again.
    void rowMayHaveChanged();
    void hide();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showForHighlightedRow();
    int64_t highlightedModel() const;

    QPointer<ListControl> list_;
    BrowseList& engine_;
    QPointer<QLabel> tip_;
    QTimer rest_;
    int64_t shownModel_ = 0;
};

}  // namespace velmora::browse
