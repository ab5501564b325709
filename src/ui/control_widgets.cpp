/*
 * Builds the Qt widget for one control of a window design and works out its size, colours and
 * caption. makeWidget chooses the class by kind and sets what does not depend on size; naturalSize
 * fills in dimensions the design leaves at zero. finishButton has to wait until the button is
 * placed, because it fits icon and caption to the actual width and height. No state is kept here:
 * colours come from the design or the window's palette, and each new widget is owned by the parent
 * passed in.
 */
#include "ui/control_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <cstdlib>

#include "ui/bounded_spin_box.h"
#include "ui/icons.h"
#include "ui/notes_entry.h"
#include "ui/picture_entry.h"
#include "ui/window_builder.h"

namespace velmora::ui {

// The top byte is forced to FF, so the colour is opaque whatever Rgb holds there: 0x800000 becomes
// 0xFF800000.
QColor colourOf(Rgb rgb) {
    return QColor::fromRgb(static_cast<QRgb>(rgb) | 0xFF000000u);
}

// Each byte becomes one character, as Latin-1 and not UTF-8; an accented letter stored as two
// UTF-8 bytes would show as two characters.
QString latin(const char* text) {
    return text ? QString::fromLatin1(text) : QString();
}

// What the resizer takes each kind of the table for.
ControlKind resizerKind(Kind kind) {
    // With no default label, the compiler can warn when a new Kind has no case; without one, it
    // would be treated as Other.
    switch (kind) {
        case Kind::Prompt:
            return ControlKind::Prompt;
        case Kind::Text:
            return ControlKind::String;
        case Kind::Entry:
            return ControlKind::Entry;
        case Kind::TextBox:
            return ControlKind::TextBox;
        case Kind::Button:
            return ControlKind::Button;
        case Kind::List:
            return ControlKind::List;
        case Kind::Sheet:
            return ControlKind::Sheet;
        case Kind::Tab:
            return ControlKind::Tab;
        case Kind::Picture:
            return ControlKind::Image;
        case Kind::Box:
            return ControlKind::Box;
        case Kind::Panel:
            return ControlKind::Panel;
        case Kind::SpinBox:
            return ControlKind::SpinBox;
        case Kind::Group:
            return ControlKind::Group;
        case Kind::Check:
            return ControlKind::CheckBox;
        case Kind::Choice:
            return ControlKind::ComboBox;
        case Kind::ProgressBar:
        case Kind::Toolbar:
            return ControlKind::Other;
    }
    return ControlKind::Other;
}

bool isValueControl(Kind kind) {
    return kind == Kind::Entry || kind == Kind::TextBox || kind == Kind::SpinBox ||
           kind == Kind::List || kind == Kind::Choice;
}

namespace {

Qt::Alignment alignmentOf(Align align) {
    switch (align) {
        case Align::Centre:
            return Qt::AlignCenter;
        case Align::Right:
            return Qt::AlignRight | Qt::AlignVCenter;
        case Align::Left:
            break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// A panel: a filled rectangle with a bevelled edge, raised or sunken.
QFrame* makePanel(QWidget* parent, const QColor& fill, bool raised) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | (raised ? QFrame::Raised : QFrame::Sunken));
    panel->setLineWidth(2);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, fill);
    // The bevel's two edge colours are derived from the fill, so it suits any panel colour: a grey
    // of 160 gives a light edge of about 240 and a dark one of about 100.
    palette.setColor(QPalette::Light, fill.lighter(150));
    palette.setColor(QPalette::Dark, fill.darker(160));
    panel->setPalette(palette);
    // A child widget does not paint its Window colour by itself; without this the fill would not
    // show.
    panel->setAutoFillBackground(true);
    return panel;
}

// A box: a rectangle drawn in `border`, filled with `fill` (an invalid colour: not filled).
QFrame* makeBox(QWidget* parent, const QColor& border, const QColor& fill) {
    auto* box = new QFrame(parent);
    box->setFrameStyle(QFrame::Box | QFrame::Plain);
    box->setLineWidth(1);
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, border);
    // Without a fill, auto-fill stays off and whatever lies behind the box shows inside the
    // border.
    if (fill.isValid()) {
        palette.setColor(QPalette::Window, fill);
        box->setAutoFillBackground(true);
    }
    box->setPalette(palette);
    return box;
}

// A string: one line of text in its own font and colour, transparent around the letters.
QLabel* makeString(QWidget* parent, const QString& text, const QFont& font, const QColor& color,
                   Qt::Alignment alignment) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(alignment);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

// A caption too wide for its button goes on two lines, broken at the blank nearest the middle.
QString fitted(const QString& text, const QFont& font, int room) {
    const QFontMetrics metrics(font);
    // The width is measured on what spokenText returns, but the break is looked for and made in
    // the full text.
    if (metrics.horizontalAdvance(spokenText(text)) <= room) {
        return text;
    }
    int best = -1;
    const int middle = static_cast<int>(text.size()) / 2;
    // For "Save and Close" the middle is 7 and the blanks are at 4 and 8, so the break falls at 8:
    // "Save and" over "Close". Of two equally near blanks the first wins. The resulting lines are
    // not measured again.
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char(' ') &&
            (best < 0 || std::abs(i - middle) < std::abs(best - middle))) {
            best = i;
        }
    }
    // A single long word has nowhere to break and stays on one line, even if too wide.
    if (best < 0) {
        return text;
    }
    QString broken = text;
    broken[best] = QLatin1Char('\n');
    return broken;
}

}  // namespace

// Labels draw with WindowText, buttons with ButtonText and entries with Text, so setting all three
// works for each of them. The other palette roles stay as they were.
void setTextColour(QWidget* widget, Rgb rgb) {
    QPalette palette = widget->palette();
    const QColor colour = colourOf(rgb);
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

// The widget of one control, before it is placed.
QWidget* makeWidget(const ControlDesign& c, QWidget* parent, const QWidget* window) {
    const QString text = latin(c.text);
    switch (c.kind) {
        case Kind::Prompt:
            return new QLabel(text, parent);
        case Kind::Text: {
            QLabel* label =
                makeString(parent, text, parent->font(),
                           window->palette().color(QPalette::WindowText), alignmentOf(c.align));
            // makeString made the label translucent; that has to be undone before a background
            // fill can show.
            if (c.fill) {
                label->setAttribute(Qt::WA_TranslucentBackground, false);
                QPalette palette = label->palette();
                palette.setColor(QPalette::Window, colourOf(*c.fill));
                label->setPalette(palette);
                label->setAutoFillBackground(true);
            }
            return label;
        }
        case Kind::Entry: {
            QLineEdit* entry = makePictureEntry(latin(c.picture), parent);
            entry->setReadOnly(c.readOnly);
            return entry;
        }
        case Kind::TextBox: {
            // A memo of so many characters ("@s180"), or free text.
            const PictureShape shape = pictureShape(latin(c.picture));
            // Only a String picture carries a character limit for NotesEntry; any other picture
            // gets a plain editor without one.
            QPlainTextEdit* box = shape.kind == PictureKind::String
                                      ? new NotesEntry(shape.characters, parent)
                                      : new QPlainTextEdit(parent);
            box->setReadOnly(c.readOnly);
            // Tab moves to the next control instead of typing a tab into the text.
            box->setTabChangesFocus(true);
            return box;
        }
        // The caption and icon are left out here, since finishButton needs the final size to fit
        // them.
        case Kind::Button: {
            auto* button = new QPushButton(parent);
            // Enter and Escape are the procedure's (Procedure::setDialogButtons).
            button->setAutoDefault(false);
            button->setDefault(c.isDefault);
            return button;
        }
        case Kind::List:
            return new QListWidget(parent);
        case Kind::Sheet:
            return new QTabWidget(parent);
        case Kind::Tab:
            return new QWidget(parent);
        case Kind::Picture: {
            auto* picture = new QLabel(parent);
            picture->setAlignment(Qt::AlignCenter);
            picture->setAttribute(Qt::WA_TranslucentBackground);
            return picture;
        }
        case Kind::Box:
            // A box without a colour of its own takes its border from the window's palette;
            // without a fill it passes an invalid QColor, which makeBox leaves unfilled.
            return makeBox(parent,
                           c.color ? colourOf(*c.color) : window->palette().color(QPalette::Mid),
                           c.fill ? colourOf(*c.fill) : QColor());
        case Kind::Panel:
            return makePanel(parent,
                             c.fill ? colourOf(*c.fill) : window->palette().color(QPalette::Window),
                             !c.sunken);
        case Kind::SpinBox: {
            // Takes what its picture shows; a typed value out of range becomes the bound.
            auto* spin = new BoundedSpinBox(c.picture ? latin(c.picture) : QString(), parent);
            // Setting the range also moves the starting value 0 into it: with 1 to 10 the box
            // opens at 1.
            spin->setRange(c.low, c.high);
            return spin;
        }
        case Kind::ProgressBar: {
            auto* bar = new QProgressBar(parent);
            bar->setRange(c.low, c.high);
            // A new QProgressBar has no progress value until one is set, so it starts at the low
            // bound.
            bar->setValue(c.low);
            bar->setTextVisible(false);
            return bar;
        }
        case Kind::Group:
            return new QGroupBox(text, parent);
        case Kind::Toolbar: {
            auto* strip = new QFrame(parent);
            strip->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
            strip->setAutoFillBackground(true);
            return strip;
        }
        case Kind::Check:
            return new QCheckBox(text, parent);
        case Kind::Choice:
            return new QComboBox(parent);
    }
    // Reached only by a kind without a case; the caller gets a blank widget rather than null.
    return new QWidget(parent);
}

// The designed size of a control given without one: what its content needs.
QSize naturalSize(const ControlDesign& c, QWidget* widget, const DialogUnits& units) {
    // A zero width or height means "not given", and each is filled in separately, so a design may
    // fix one and leave the other to the content.
    QSize size = units.toPixels(QSize(c.at.width, c.at.height));
    if (c.at.width > 0 && c.at.height > 0) {
        return size;
    }
    if (c.kind == Kind::Entry) {
        // An entry is as wide as its picture's characters and one line high.
        const int characters = std::max(1, pictureShape(latin(c.picture)).characters);
        // Four dialog units per character plus four for the edges: 10 characters give 44 units,
        // and the height defaults to 10. The sum is made in dialog units and converted to pixels
        // afterwards.
        return units.toPixels(
            QSize(c.at.width ? c.at.width : 4 * characters + 4, c.at.height ? c.at.height : 10));
    }
    // The hint reflects only what the widget holds at this moment; a button fresh from makeWidget
    // has no caption yet, so its hint does not allow for one.
    const QSize hint = widget->sizeHint();
    return {c.at.width ? size.width() : hint.width(), c.at.height ? size.height() : hint.height()};
}

void finishButton(QPushButton* button, const ControlDesign& c, const DialogUnits& units) {
    const QString text = latin(c.text);
    // Room for the caption is the placed width less a margin of 6 units, and less the icon and a
    // 2-unit gap if there is one. If those units come to 9 and 3 pixels, a button 100 wide with a
    // 16-pixel icon leaves 100 - 9 - 16 - 3 = 72.
    int room = button->width() - units.toPixelsX(6);
    if (c.icon) {
        button->setIcon(icon(latin(c.icon)));
        const int side = iconSide(button->height(), units);
        button->setIconSize(QSize(side, side));
        room -= side + units.toPixelsX(2);
    }
    // Measured with the button's own font, so a font change after this call could make the caption
    // too wide again.
    button->setText(fitted(text, button->font(), room));
}

}  // namespace velmora::ui
