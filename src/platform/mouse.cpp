/*
 * Keeps just the latest mouse event; references already handed out see each overwrite.
 */
#include "platform/mouse.h"

namespace platform {
namespace {
MouseEvent Last;
}  // namespace

const MouseEvent& LastMouseEvent() { return Last; }

void RecordMouseEvent(const MouseEvent& event) { Last = event; }

}  // namespace platform
