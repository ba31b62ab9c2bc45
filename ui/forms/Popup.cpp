/*
 * A popup keeps no open flag: opening, closing and the open test all go through the application's
 * slot.
 */
#include "ui/forms/Popup.h"

#include "ui/forms/Application.h"
#include "ui/forms/Window.h"

namespace ui {

Popup::~Popup() {
    owner_.app().forgetPopup(*this);
}

bool Popup::isOpen() const {
    return owner_.app().popup() == this;
}

void Popup::open() {
    owner_.app().openPopup(*this);
}

void Popup::close() {
    owner_.app().closePopup(*this);
}

}  // namespace ui
