/*
 * Makes push buttons from a text, a font and an optional icon name, and adjusts their text colour
 * and icon size afterwards.
 */
#include "exchange/designed_button.h"

#include <QPalette>
#include <QPushButton>

#include "ui/icons.h"

namespace velmora::exchange {

QPushButton* makeDesignedButton(QWidget* parent, const QString& text, const QFont& font,
                                const QString& iconName) {
    auto* button = new QPushButton(text, parent);
    button->setFont(font);
    QString spoken = text.trimmed();
    spoken.remove(QLatin1Char('&'));
    button->setAccessibleName(spoken);
    button->setAutoDefault(true);
    if (!iconName.isEmpty()) {
        button->setIcon(ui::icon(iconName));
    }
    return button;
}

void setButtonTextColor(QPushButton* button, const QColor& color) {
    // Changes a copy of the button's own palette, so its other colour roles are kept.
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, color);
    button->setPalette(palette);
}

void fitIconToButton(QPushButton* button) {
    // Whole-number division rounds down: a height of 34 gives 102 / 5 = 20. Call again after a
    // resize.
    const int side = button->height() * 3 / 5;
    button->setIconSize(QSize(side, side));
}

}  // namespace velmora::exchange
