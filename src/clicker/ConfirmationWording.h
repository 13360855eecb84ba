#pragma once

#include "clicker/ClickerDocument.h"
#include "ui/ConfirmationPanel.h"

namespace kavro {

// What the confirmation panel asks before answers are sent, by the page's confirmation
// type: the icon, the question and the line under it, with "取消" and "確定".
ConfirmationContent confirmationContent(ConfirmationType type);

}  // namespace kavro
