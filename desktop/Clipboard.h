#pragma once

#include <QClipboard>
#include <QString>

namespace Kordex::desktop {

// The longest a paste waits for the program that offers the text: a window
// that answers nothing for seconds is one the desktop offers to kill.
inline constexpr int OfferWaitMs = 1000;

// Whether the clipboard or the primary selection may hold text, from what is
// known without asking the program that offers it: some program owns it.
bool textMayBeOffered(QClipboard::Mode mode);

// The text the clipboard or the primary selection offers, read within
// OfferWaitMs while the window goes on answering: empty when nobody offers
// text or its owner does not hand it over in time. Of a longer text at least
// the first `enough` characters and a few more come.
QString offeredText(QClipboard::Mode mode, qsizetype enough);

}  // namespace Kordex::desktop
