#include "ui/card/card_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

namespace {
constexpr int kCardClipboardDefaultDelayMs = 60'000;
int cardClipboardDelayMs = kCardClipboardDefaultDelayMs;
}  // namespace

namespace card_clipboard {

void copy(const QString& text) {
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb || text.isEmpty()) return;
    cb->setText(text);
    // The clipboard object lives as long as the application, so the clearing
    // happens even when the screen that copied has closed.
    QTimer::singleShot(cardClipboardDelayMs, cb, [cb, text] {
        if (cb->text() == text) cb->clear();
    });
}

int clearDelayMs() { return cardClipboardDelayMs; }

void setClearDelayMs(int ms) { cardClipboardDelayMs = ms < 0 ? kCardClipboardDefaultDelayMs : ms; }

}  // namespace card_clipboard
