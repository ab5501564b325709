#include "ui/window_positions.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMdiSubWindow>
#include <QWidget>

#include "ui/dialog_units.h"
#include "ui/profile_file.h"

namespace velmora::ui {

namespace {

constexpr char kMaximizeKey[] = "Maximize";
constexpr char kXPositKey[] = "XPosit";
constexpr char kYPositKey[] = "YPosit";
constexpr char kWidthKey[] = "Width";
constexpr char kHeightKey[] = "Height";
constexpr char kYes[] = "Yes";
constexpr char kNo[] = "No";

// Two instances of the program closing windows at once must not drop each other's sections.
constexpr int kLockWaitMs = 2000;

// The parts of a window: the frame is what gets moved, maximised and minimised; the content is
// what the design sizes and whose font gives the units.
struct WindowParts {
    QWidget* frame = nullptr;
    QWidget* content = nullptr;
    QMdiSubWindow* document = nullptr;
};

WindowParts partsOf(QWidget* window) {
    if (auto* document = qobject_cast<QMdiSubWindow*>(window)) {
        return {document, document->widget() ? document->widget() : document, document};
    }
    if (auto* document = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        document && document->widget() == window) {
        return {document, window, document};
    }
    QWidget* top = window->window();
    return {top, top, nullptr};
}

// The size of the document frame around a content of the given size.
QSize documentFrameSize(const QMdiSubWindow* document, QSize content) {
    const QMargins margins = document->contentsMargins();
    return content + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

bool isResizable(const WindowParts& parts) {
    const auto fixed = [](const QWidget* widget) {
        return widget->minimumSize() == widget->maximumSize();
    };
    return !fixed(parts.frame) && !fixed(parts.content) &&
           !parts.frame->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

void setMaximized(QWidget* frame, bool maximized) {
    const Qt::WindowStates state = frame->windowState();
    const Qt::WindowStates wanted =
        maximized ? (state | Qt::WindowMaximized) : (state & ~Qt::WindowMaximized);
    if (wanted != state) {
        frame->setWindowState(wanted);
    }
}

// Moves the window to the saved place and, when the user may size it, gives it the saved size.
// Any value of 0 counts as nothing saved and leaves the window as designed.
void placeWindow(const WindowParts& parts, const ProfileFile& profile, const QString& section) {
    const auto number = [&](const char* key) {
        return profileNumber(profile.value(section, QLatin1String(key)));
    };
    const int x = number(kXPositKey);
    const int y = x == 0 ? 0 : number(kYPositKey);
    if (x == 0 || y == 0) {
        return;
    }
    const DialogUnits units = DialogUnits::forWidget(parts.content);
    const QPoint place = units.toPixels(QPoint(x, y));
    if (!isResizable(parts)) {
        parts.frame->move(place);
        return;
    }
    const int width = number(kWidthKey);
    const int height = width == 0 ? 0 : number(kHeightKey);
    if (width == 0 || height == 0) {
        return;
    }
    // A hand-edited file must not make the window smaller than its design allows.
    const QSize size = units.toPixels(QSize(width, height))
                           .expandedTo(parts.content->minimumSize())
                           .boundedTo(parts.content->maximumSize());
    if (parts.document) {
        parts.document->move(place);
        parts.document->resize(documentFrameSize(parts.document, size));
    } else {
        parts.frame->setGeometry(QRect(place, size));
    }
}

}  // namespace

QString configDirectory() {
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured)) {
        return QDir::cleanPath(configured);
    }
    return QDir::homePath() + QStringLiteral("/.config");
}

QString settingsFilePath(const QString& settingsFile) {
    if (QDir::isAbsolutePath(settingsFile)) {
        return settingsFile;
    }
    return configDirectory() + QLatin1Char('/') + settingsFile;
}

void SaveWindowPosition(QWidget* window, const QString& settingsFile, const QString& section) {
    if (!window) {
        return;
    }
    const WindowParts parts = partsOf(window);
    QWidget* frame = parts.frame;
    const bool maximized = frame->isMaximized();
    // A top-level window leaves the maximised state only when the window system says so, so
    // its normal geometry is taken while Qt still keeps it.
    QRect normal = parts.document ? QRect() : frame->normalGeometry();
    setMaximized(frame, false);
    if (frame->isMinimized()) {
        return;
    }
    if (parts.document) {
        normal = QRect(parts.document->pos(), parts.document->contentsRect().size());
    } else if (!normal.isValid()) {
        normal = frame->geometry();
    }
    const QRect saved = DialogUnits::forWidget(parts.content).toUnits(normal);

    const QString path = settingsFilePath(settingsFile);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.tryLock(kLockWaitMs);  // without the lock we still write: the file is replaced whole
    ProfileFile profile = ProfileFile::read(path);
    profile.setValue(section, QLatin1String(kMaximizeKey), QLatin1String(maximized ? kYes : kNo));
    profile.setValue(section, QLatin1String(kXPositKey), QString::number(saved.x()));
    profile.setValue(section, QLatin1String(kYPositKey), QString::number(saved.y()));
    profile.setValue(section, QLatin1String(kWidthKey), QString::number(saved.width()));
    profile.setValue(section, QLatin1String(kHeightKey), QString::number(saved.height()));
    profile.write(path);
}

void RestoreWindowPosition(QWidget* window, const QString& settingsFile, const QString& section) {
    if (!window) {
        return;
    }
    const ProfileFile profile = ProfileFile::read(settingsFilePath(settingsFile));
    if (profileNumber(profile.value(section, QLatin1String(kXPositKey))) == 0) {
        return;
    }
    const WindowParts parts = partsOf(window);
    if (!parts.frame->isMaximized()) {
        placeWindow(parts, profile, section);
    }
    setMaximized(parts.frame,
                 profile.value(section, QLatin1String(kMaximizeKey)) == QLatin1String(kYes));
}

}  // namespace velmora::ui
