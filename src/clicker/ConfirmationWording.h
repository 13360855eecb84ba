#pragma once

#include "clicker/ClickerDocument.h"
#include "platform/Localizer.h"
#include "ui/ConfirmationPanel.h"

namespace kavro {

// What the confirmation panel asks before answers are sent, by the page's confirmation
// type: the icon, the question and the line under it, with "取消" and "確定".
ConfirmationContent confirmationContent(const Localizer& localizer, ConfirmationType type);

}  // namespace kavro
