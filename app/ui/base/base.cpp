/*
 * Opens, closes and guards the screens of a window, and supplies a few shared measures and
 * colours. Each of the opening and closing calls starts from a context widget and finds from it
 * the navigator that stacks pages or the overlay host that stacks dialogs and sheets. A back
 * action runs from leaveRoute through leavePage, which may ask first, and ends in closeRoute,
 * which takes away the route or page holding the context. The sheet and dialog helpers return the
 * open route at once, and what the user decides comes back through callbacks.
 */
#include "ui/base/base.h"

#include "ui/base/BasePage.h"
#include "ui/base/FormLeaveGuard.h"
#include "ui/base/KitTexts.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/page_above.h"
#include "ui/common/VLDialogReact.h"
#include "ui/common/velmora_dialog.h"
#include "ui/theme/ThemeManager.h"
#include "core/UserApiConfigs.h"
#include "utils/functions.h"

#include <QAbstractScrollArea>
#include <QDebug>
#include <QEasingCurve>
#include <QLineEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QVBoxLayout>

// Takes the page over in every case: when no navigator is found it is deleted here, so a caller
// must not use or free it after the call.
void gotoPage(QWidget* context, BasePage* page) {
    if (!page) return;
    // The navigator's pages lie beneath every dialog and sheet: a page opened
    // from one of them, or from a page laid over them, goes above them, or
    // the press would seem to do nothing until the user went back.
    if (opensAboveOverlays(context)) {
        openPageAbove(context, page);
        return;
    }
    auto* nav = Navigator::of(context);
    if (!nav) {
        qWarning() << "gotoPage: no navigator for this window";
        page->deleteLater();
        return;
    }
    nav->push(page);
}

namespace {

// Places the panel centred at the bottom edge. With an area of 1000 by 800, a width limit of 600
// and a bounded height of 300, the result is x 200, y 500, 600 wide and 300 high.
QRect sheetRect(const QSize& area, QWidget* panel, bool isFullHeight, const QWidget* context) {
    WindowTraits traits = WindowTraits::of(context);
    // The limits must follow the area being laid out, so it replaces the size read from the
    // context.
    traits.size = area;
    const BoxLimits limits = sheetLimits(traits, isFullHeight);
    const int w = qMin(area.width(), limits.maxWidth);
    int h = panel->heightForWidth(w);
    // A negative heightForWidth means the panel's height does not depend on its width, so the size
    // hint decides.
    if (h < 0) h = panel->sizeHint().height();
    h = qBound(limits.minHeight, h, qMin(limits.maxHeight, area.height()));
    return QRect((area.width() - w) / 2, area.height() - h, w, h);
}

OverlayRoute* showBottomSheet(QWidget* context, const SheetBuilder& builder, bool isFullHeight) {
    auto* host = OverlayHost::of(context);
    if (!host) {
        qWarning() << "showSheet: no overlay host for this window";
        return nullptr;
    }
    auto* panel = new DecoratedBox(buildCardBg({.cornerSize = 12, .onlyTop = true}));
    panel->setObjectName(QStringLiteral("bottomSheet"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    if (QWidget* content = builder(panel)) layout->addWidget(content);
    // The rule runs again on each resize and layout request, long after this call. It captures the
    // host, which is the route's parent and so outlives it, and not the context, which may be gone
    // by then.
    auto place = [isFullHeight, host](const QSize& area, QWidget* frame) {
        return sheetRect(area, frame, isFullHeight, host);
    };
    return host->push(OverlayRoute::Kind::Sheet, panel, place, true);
}

}  // namespace

// The form is chosen once, on opening: a sheet shown as a dialog stays one when the window is
// resized later. Either way the builder gets a widget that ends up inside the route, so
// closeRoute() called from the content finds that route.
OverlayRoute* showSheet(QWidget* context, const SheetBuilder& builder, SheetOptions options) {
    if (!builder) return nullptr;
    const WindowTraits traits = WindowTraits::of(context);
    if (options.compatForPC && traits.isDesktop() && traits.isPC) {
        auto* holder = new QWidget();
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        if (QWidget* content = builder(holder)) layout->addWidget(content);
        DialogReactOptions o;
        o.content = holder;
        o.contentPadding = QMargins(0, 0, 0, 12);
        return (new VLDialogReact(std::move(o)))->showIn(context, true);
    }
    return showBottomSheet(context, builder, options.isFullHeight);
}

void closeRoute(QWidget* context) {
    if (auto* route = OverlayRoute::of(context)) {
        route->close();
        return;
    }
    auto* nav = Navigator::of(context);
    if (!nav) return;
    // The page that holds the context closes: a plain pop() would close a
    // sheet laid over the navigator instead and leave the page (a saved
    // entry screen) open for a second save.
    for (QWidget* w = context; w && w != nav; w = w->parentWidget()) {
        // removePage refuses the home and widgets that are no page of the stack, so the walk
        // climbs on until an ancestor is a pushed page. Only when none is does the plain pop()
        // below run.
        if (nav->removePage(w)) return;
    }
    nav->pop();
}

// Runs leave before returning when there is no guard or no change; otherwise leave is handed to
// the dialog and runs only on confirmation.
OverlayRoute* leavePage(QWidget* page, std::function<void()> leave) {
    const FormLeaveGuard* guard = FormLeaveGuard::of(page);
    if (!guard || !guard->hasChanges()) {
        if (leave) leave();
        return nullptr;
    }
    DialogReactOptions o;
    o.message = KitTexts::leaveFormConfirm();
    o.onConfirm = std::move(leave);
    // Leaving throws the changes away: Enter keeps them.
    o.cancelIsDefault = true;
    return showVLDialogReact(page, std::move(o));
}

bool focusFirstControl(QWidget* scope) {
    if (!scope) return false;
    // The focus chain is a ring through the whole window, so the walk ends on coming back to the
    // scope and must skip widgets outside it. Since isVisible() is false until the ancestors are
    // shown too, a call before the scope is on screen finds nothing.
    for (QWidget* w = scope->nextInFocusChain(); w && w != scope; w = w->nextInFocusChain()) {
        if (scope->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
            !w->focusProxy()) {
            w->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return false;
}

void leaveRoute(QWidget* context) {
    // The page a back action leaves: one shown over a sheet, else the top
    // page of the stack (a dialog or sheet is no form).
    QWidget* page = nullptr;
    if (auto* route = OverlayRoute::of(context)) {
        page = route->frame();
    } else if (auto* nav = Navigator::of(context)) {
        page = nav->currentPage();
    }
    // The question can stay open while the context is destroyed; the guarded pointer then turns a
    // late confirmation into a no-op.
    QPointer<QWidget> target(context);
    leavePage(page, [target] {
        if (target) closeRoute(target);
    });
}

void commonScrollToTop(QAbstractScrollArea* area) {
    if (!area) return;
    QScrollBar* bar = area->verticalScrollBar();
    if (!bar || bar->value() == bar->minimum()) return;
    // No start value is set, so the animation begins where the bar stands. As the bar's child it
    // goes with the bar if the area is destroyed midway.
    auto* anim = new QPropertyAnimation(bar, "value", bar);
    anim->setDuration(1000);
    anim->setEasingCurve(QEasingCurve::OutCirc);
    anim->setEndValue(0);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

double getChartRatio(const QWidget* context) { return getChartRatio(WindowTraits::of(context)); }

bool isIpad() { return false; }

int getIosSystemVersionInt() {
#ifdef Q_OS_IOS
    return parseIosMajorVersion(QSysInfo::productVersion());
#else
    return 0;
#endif
}

int parseIosMajorVersion(const std::optional<QString>& version) {
    // "16.4.1" gives 16; a missing version or one without a dot gives 0.
    if (!version || !version->contains(u'.')) return 0;
    bool ok = false;
    const int major = version->section(u'.', 0, 0).toInt(&ok);
    if (!ok) {
        qDebug() << "unreadable system version" << *version;
        return 0;
    }
    return major;
}

bool isDarkTheme() { return ThemeManager::instance().isDark(); }

// The flag swaps red and green for the first two groups only: type 7 in the dark shade is red with
// the flag true and 0xFF1A8256 with it false. Types 5 and 20 ignore the flag, and unlisted types
// take the text colour passed in, whatever isDark says.
QColor billColorFor(int billType, bool isDark, bool moneyColorFlag, const QColor& bodyLargeColor) {
    const QRgb red = isDark ? 0xFF99393D : 0xFFEB595E;
    const QRgb green = isDark ? 0xFF1A8256 : 0xFF25B87A;
    switch (billType) {
        case 0:
        case 7:
        case 10:
            return QColor::fromRgba(moneyColorFlag ? red : green);
        case 1:
        case 6:
        case 11:
            return QColor::fromRgba(moneyColorFlag ? green : red);
        case 5:
            return QColor::fromRgba(isDark ? 0xFF2B71C2 : 0xFF3792FA);
        case 20:
            return QColor::fromRgba(isDark ? 0xFF757575 : 0xFF9E9E9E);
        default:
            return bodyLargeColor;
    }
}

OverlayRoute* showConfirmCodeDialog(QWidget* context, std::function<void()> confirmed,
                                    const std::optional<QString>& msgPrefix, const std::optional<QString>& title) {
    // bounded(9000) yields 0 to 8999, so the code runs from 1000 to 9999 and never has a leading
    // zero.
    const QString code = QString::number(QRandomGenerator::global()->bounded(9000) + 1000);
    TextFieldDialogOptions o;
    o.message = msgPrefix.value_or(QString()) + KitTexts::clearBookConfirmMsg() + code;
    o.numericKeyboard = true;
    o.keepDialogIfConfirm = true;
    o.confirmColor = ThemeManager::instance().current().errorColor;
    // The handler is built before the dialog exists, so it shares this pointer, which is filled in
    // once the dialog is shown.
    auto field = std::make_shared<QPointer<QLineEdit>>();
    auto onConfirm = [field, code, confirmed = std::move(confirmed)](const QString& typed) {
        // Exact match only: a code typed with a blank around it is wrong.
        if (typed != code) {
            functions::toast(KitTexts::errorConfirmCodeWrong());
            if (*field) (*field)->clear();
            return;
        }
        if (*field) {
            // Closed before the action runs, so that a dialog or page the action opens does not
            // meet this one still on the stack.
            if (auto* route = OverlayRoute::of(*field)) route->close();
        }
        if (confirmed) confirmed();
    };
    auto* route = showTextFieldAlertDialog(context, title.value_or(KitTexts::commonWarning()), std::nullopt,
                                           std::nullopt, onConfirm, std::move(o));
    // The lookup depends on the field's object name. If it finds nothing, the handler can neither
    // clear the field nor close the dialog, though the right code still runs the action.
    if (route) *field = route->findChild<QLineEdit*>(QStringLiteral("dialogField"));
    return route;
}

QColor getBillColor(int billType, bool isDark) {
    return billColorFor(billType, isDark, UserApiConfigs::getMoneyColorFlag(),
                        ThemeManager::instance().current().bodyLarge.color.value_or(Qt::black));
}
