/*
 * Builds plain Qt frames and labels for fixed layouts, coloured through their palettes, and places
 * widgets by turning dialog units into pixel geometry.
 */
#include "ui/designed_controls.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>

namespace velmora::ui {

void placeAt(QWidget* widget, const ui::DialogUnits& units, int x, int y, int width, int height) {
    widget->setGeometry(units.rect(x, y, width, height));
}

QFrame* makePanel(QWidget* parent, const QColor& fill, bool raised) {
    auto* panel = new QFrame(parent);
    // The bevel is drawn from the Light and Dark palette roles, so both are derived from `fill`
    // below; a brightness of 160 gives edges of 240 and 100.
    panel->setFrameStyle(QFrame::Panel | (raised ? QFrame::Raised : QFrame::Sunken));
    panel->setLineWidth(2);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, fill);
    palette.setColor(QPalette::Light, fill.lighter(150));
    palette.setColor(QPalette::Dark, fill.darker(160));
    panel->setPalette(palette);
    // Without this the frame draws only its edge and the parent shows through instead of `fill`.
    panel->setAutoFillBackground(true);
    return panel;
}

QFrame* makeBox(QWidget* parent, const QColor& border, const QColor& fill) {
    auto* box = new QFrame(parent);
    box->setFrameStyle(QFrame::Box | QFrame::Plain);
    box->setLineWidth(1);
    QPalette palette = box->palette();
    // A plain frame takes its line colour from WindowText, so `border` goes into that role.
    palette.setColor(QPalette::WindowText, border);
    if (fill.isValid()) {
        palette.setColor(QPalette::Window, fill);
        box->setAutoFillBackground(true);
    }
    box->setPalette(palette);
    return box;
}

QLabel* makeString(QWidget* parent, const QString& text, const QFont& font, const QColor& color,
                   Qt::Alignment alignment) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(alignment);
    QPalette palette = label->palette();
    // QLabel draws its letters in the WindowText role.
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

}  // namespace velmora::ui
