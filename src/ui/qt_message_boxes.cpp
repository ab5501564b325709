#include "ui/qt_message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include "data/codepage.h"

namespace velmora::ui {
namespace {

constexpr char ButtonProperty[] = "velmoraButton";

QMessageBox::Icon qtIcon(data::MessageIcon icon) {
    switch (icon) {
        case data::MessageIcon::Exclamation:
            return QMessageBox::Warning;
        case data::MessageIcon::Question:
            return QMessageBox::Question;
        case data::MessageIcon::Stop:
            return QMessageBox::Critical;
        case data::MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QString fromRecordText(const std::string& text) {
    return QString::fromStdString(data::cp1252ToUtf8(text));
}

QString withoutMnemonic(QString label) {
    return label.remove(QLatin1Char('&'));
}

}  // namespace

std::unique_ptr<QMessageBox> QtMessageBoxes::build(const data::MessageBox& box, QWidget* parent) {
    auto dialog = std::make_unique<QMessageBox>(parent);
    dialog->setWindowTitle(fromRecordText(box.caption));
    dialog->setText(fromRecordText(box.text));
    dialog->setTextFormat(Qt::PlainText);
    dialog->setIcon(qtIcon(box.icon));
    dialog->setAccessibleName(fromRecordText(box.caption));
    dialog->setAccessibleDescription(fromRecordText(box.text));

    // All buttons share one role, and the button box keeps buttons of one role in the order
    // they were added; standard buttons would be reordered by the desktop's conventions.
    QPushButton* cancel = nullptr;
    int shown = 0;
    for (data::MessageButton value : data::AllButtons) {
        if (!(box.buttons & value))
            continue;
        QString label = QString::fromLatin1(data::buttonLabel(value));
        QPushButton* button = dialog->addButton(label, QMessageBox::ActionRole);
        button->setProperty(ButtonProperty, static_cast<int>(value));
        button->setAccessibleName(withoutMnemonic(label));
        if (value == box.defaultButton)
            dialog->setDefaultButton(button);
        if (value == data::ButtonCancel)
            cancel = button;
        ++shown;
    }
    // Escape and the title bar's close mean Cancel where there is one, and the only button of
    // a one-button box; a Yes/No question must be answered.
    if (cancel) {
        dialog->setEscapeButton(cancel);
    } else if (shown == 1) {
        dialog->setEscapeButton(dialog->buttons().constFirst());
    }
    return dialog;
}

int QtMessageBoxes::show(const data::MessageBox& box) {
    std::unique_ptr<QMessageBox> dialog = build(box, QApplication::activeWindow());
    dialog->exec();
    QAbstractButton* clicked = dialog->clickedButton();
    return clicked ? clicked->property(ButtonProperty).toInt() : box.defaultButton;
}

void QtMessageBoxes::halt(std::string_view text) {
    show(data::haltBox(text));
    data::endProcessAfterHalt();
}

}  // namespace velmora::ui
