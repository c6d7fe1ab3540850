// The keyboard: keys read from the terminal, the terminal's reports, and
// what the panels and the menu do with their keys themselves.
#include <algorithm>

#include <curses.h>

#include "platform/action.h"
#include "platform/interface.h"
#include "platform/text.h"
#include "platform/tui/backend.h"
#include "platform/window.h"

namespace platform::tui {

namespace {

constexpr std::size_t kPasteLimit = 64 * 1024; // the command line reads no further
constexpr std::size_t kFieldLength = 64;
constexpr int kKeysPerBatch = 4096; // then draw, so that a flood of keys still shows

bool plain(const Event& event) {
    return (event.modifierFlags() & (modifier::command | modifier::option)) == 0;
}

} // namespace

// Reads keys until get_wch answers ERR, the loop is stopping, or kKeysPerBatch reads have been
// made; lastInput_ is stamped first, so it marks the time of this call even when nothing is read.
void Backend::readInput() {
    lastInput_ = Clock::now();
    for (int count = 0; count < kKeysPerBatch && !stopping_; ++count) {
        wint_t code = 0;
        int status = get_wch(&code);
        if (status == ERR) break;
        bool alt = false;
        // get_wch answers OK for a character and KEY_CODE_YES for a key code. For Escape then 'p',
        // both OK, the pair becomes Alt+p, which decodeKey turns into pi. For Escape then a key
        // code, or Escape twice, Escape goes out alone and the second key is handled with its own
        // status. For Escape with nothing behind it (ERR), the Escape itself is handled below with
        // alt false.
        if (status == OK && code == 0x1B) {
            // Escape and the key right behind it, already read: Alt.
            wint_t next = 0;
            const int nextStatus = get_wch(&next);
            if (nextStatus == OK && next != 0x1B) {
                alt = true;
                code = next;
            } else if (nextStatus != ERR) {
                // Escape, then a key of its own (or Escape again): two keys.
                handle(decodeKey(false, 0x1B, false));
                status = nextStatus;
                code = next;
            }
        }
        // Only characters are collected while pasting. Key codes still reach handle, which is how
        // the paste-end report (a key code) ends the paste. A '\r' is stored as '\n'. Once the
        // limit is reached, characters are read and dropped, and the limit is checked before
        // appending, so a multibyte character can carry the text a few bytes past it.
        if (pasting_ && status == OK) {
            if (paste_.size() < kPasteLimit)
                paste_ += utf8FromCodePoint(code == '\r' ? U'\n' : code);
            continue;
        }
        handle(decodeKey(status == KEY_CODE_YES, code, alt));
    }
}

void Backend::handle(const KeyInput& input) {
    using Kind = KeyInput::Kind;
    // An open menu sees every key first, so keys that choose in it never reach the panels or the
    // program.
    if (menuTakes(input)) return;
    switch (input.kind) {
    case Kind::press:
        press(input);
        break;
    case Kind::navigate:
        // At the strip, Up and Down are the program's keys (they recall
        // earlier command lines, as on the desktop); the other moves still
        // work the panel in front.
        if (!input.characters.empty() && keyWindowForKeys() == nullptr) {
            KeyInput key = input;
            key.kind = Kind::press;
            press(key);
        } else {
            navigate(input.navigation);
        }
        break;
    case Kind::nextPanel:
        nextPanel();
        break;
    case Kind::focusIn:
    case Kind::focusOut: {
        const bool in = input.kind == Kind::focusIn;
        // A report that matches the application's current state is dropped, so repeated focus
        // reports deliver no duplicate activation events.
        if (in == application().isActive()) break;
        // Focus coming back restores the keyboard to the window it was at before.
        if (in) giveKeyboard(keyboardWindow_);
        Event event = Event::applicationActivated(in);
        application().deliver(event);
        break;
    }
    case Kind::pasteBegin:
        pasting_ = true;
        paste_.clear();
        break;
    case Kind::pasteEnd:
        finishPaste();
        break;
    case Kind::menu:
        // Opening always starts at the first item. A second menu key never arrives here, because
        // menuTakes catches it first and closes the menu.
        menuSelection_ = 0;
        break;
    case Kind::resize:
    case Kind::ignore:
        break;
    }
}

bool Backend::menuTakes(const KeyInput& input) {
    using Kind = KeyInput::Kind;
    // menuSelection_ of -1 means closed. A menu with no items, or no status item at all, closes it
    // and lets the key through.
    if (menuSelection_ < 0) return false;
    const StatusItem* item = statusBar_.current();
    platform::Menu* menu = item ? item->menu() : nullptr;
    const int count = menu ? menu->numberOfItems() : 0;
    if (count == 0) {
        menuSelection_ = -1;
        return false;
    }
    switch (input.kind) {
    case Kind::navigate:
        if (input.navigation == Navigation::up || input.navigation == Navigation::previous)
            menuSelection_ = (menuSelection_ + count - 1) % count;
        else if (input.navigation == Navigation::home || input.navigation == Navigation::pageUp)
            menuSelection_ = 0;
        else if (input.navigation == Navigation::end || input.navigation == Navigation::pageDown)
            menuSelection_ = count - 1;
        else
            menuSelection_ = (menuSelection_ + 1) % count;
        return true;
    case Kind::press: {
        const char16_t character = input.characters.empty() ? 0 : input.characters[0];
        const bool choose =
            input.modifierFlags == 0 &&
            (character == key::returnKey || character == key::enter || character == u' ');
        // Clamps to the present count, in case items went away while the menu was open.
        const int chosen = std::min(menuSelection_, count - 1);
        menuSelection_ = -1;
        // Any other key closes the menu, as a click elsewhere would.
        if (choose && target_) {
            MenuItem& entry = menu->itemAtIndex(chosen);
            target_->performAction(entry.action, &entry);
        }
        return true;
    }
    case Kind::menu:
        menuSelection_ = -1;
        return true;
    default:
        // Tab to the next panel, focus, paste and resize reports are handled as usual and leave
        // the menu open.
        return false; // the terminal's reports go on
    }
}

Window* Backend::keyWindowForKeys() const {
    if (!programHasKeyboard_ || keyboardWindow_ == nullptr || !keyboardWindow_->isVisible())
        return nullptr;
    // Answers null when the window is not this backend's Window type, as well as when the keyboard
    // is at the strip or the window is hidden.
    return dynamic_cast<Window*>(keyboardWindow_);
}

void Backend::press(const KeyInput& input) {
    // Typing at a terminal whose program hid brings it back, as a click on
    // the strip would.
    if (!application().isActive()) {
        Event activated = Event::applicationActivated(true);
        application().deliver(activated);
    }
    Window* window = keyWindowForKeys();
    const char16_t character = input.characters.empty() ? 0 : input.characters[0];
    // A focused button takes Return and Space, as on a desktop.
    if (window != nullptr && input.modifierFlags == 0 &&
        (character == key::returnKey || character == key::enter || character == u' ')) {
        if (Control* control = window->focusedControl();
            control && control->kind == Control::Kind::button && target_) {
            target_->performAction(control->action, &control->view->asView());
            return;
        }
    }
    Event event = Event::keyDown(input.characters, input.modifierFlags, false, window);
    event.setNative(&event);
    const bool goOn = application().deliver(event);
    // The focused control gets the key only when deliver answers true.
    if (goOn && window != nullptr) typeIntoControl(*window, event);
}

void Backend::typeIntoControl(Window& window, const Event& event) {
    Control* control = window.focusedControl();
    if (control == nullptr || event.characters().empty()) return;
    const char16_t character = event.characters()[0];
    if (control->kind == Control::Kind::popUp && plain(event) && character == u' ') {
        auto* list = static_cast<PopUpButton*>(control->view);
        // Space steps to the next item and wraps: with 3 items and the last selected, step fails
        // and the first is chosen.
        if (!list->step(1)) list->selectItemAtIndex(0);
        if (control->sends && target_) target_->performAction(control->action, &list->asView());
        return;
    }
    if (control->kind == Control::Kind::check && plain(event) &&
        (character == u' ' || character == key::returnKey || character == key::enter)) {
        // The user's click flips it and sends its action.
        auto* box = static_cast<CheckBox*>(control->view);
        box->setState(!box->state());
        if (control->sends && target_) target_->performAction(control->action, &box->asView());
        return;
    }
    if (control->kind != Control::Kind::field) return;
    auto* field = static_cast<TextField*>(control->view);
    std::string text = field->stringValue();
    if (character == key::returnKey || character == key::enter) {
        if (control->sends && target_) target_->performAction(control->action, &field->asView());
    } else if (character == key::deleteKey) {
        if (!text.empty()) field->setStringValue(substringToIndex(text, length(text) - 1));
    } else if ((event.modifierFlags() & modifier::command) && character == u'v') {
        std::string line = pasteboard_.stringForType(kStringPboardType);
        line = line.substr(0, line.find_first_of("\r\n"));
        for (char c : line)
            if (static_cast<unsigned char>(c) >= 0x20 && text.size() < kFieldLength) text += c;
        field->setStringValue(text);
    } else if (plain(event) && character >= 0x20 && character != 0x7F &&
               !(character >= 0xE000 && character <= 0xF8FF) &&
               codePointCount(text) < kFieldLength) {
        field->setStringValue(text + utf8FromUtf16(std::u16string(1, character)));
    }
}

void Backend::navigate(Navigation navigation) {
    Window* window = keyWindowForKeys();
    // With the keyboard at the strip, the arrows work the panel in front.
    if (window == nullptr && !application().windows().empty())
        window = dynamic_cast<Window*>(application().windows().front());
    if (window == nullptr) return;
    if (window->content() == Window::Content::tape && window->textView() != nullptr) {
        // Page Up and Page Down move page - 1 = 7 lines, so one line stays in view across the
        // jump.
        const std::size_t page = 8;
        TextView& tape = *window->textView();
        switch (navigation) {
        case Navigation::up:
            tape.scrollBy(-1, page);
            break;
        case Navigation::down:
            tape.scrollBy(1, page);
            break;
        case Navigation::pageUp:
            tape.scrollBy(-static_cast<long>(page - 1), page);
            break;
        case Navigation::pageDown:
            tape.scrollBy(static_cast<long>(page - 1), page);
            break;
        case Navigation::home:
            tape.scrollToStart();
            break;
        case Navigation::end:
        // On the tape, Tab and Shift+Tab jump to the newest end instead of moving between
        // controls.
        case Navigation::next:
        case Navigation::previous:
            tape.scrollToEnd();
            break;
        }
        return;
    }
    if (navigation == Navigation::next || navigation == Navigation::previous) {
        window->moveFocus(navigation == Navigation::next ? 1 : -1);
        return;
    }
    Control* control = window->focusedControl();
    if (control == nullptr || control->kind != Control::Kind::popUp) return;
    auto* list = static_cast<PopUpButton*>(control->view);
    // Home steps back by the item count, which reaches the first item from any position; End
    // likewise reaches the last. Left and Right arrive here as up and down (keys.cpp).
    const int delta = navigation == Navigation::up         ? -1
                      : navigation == Navigation::down     ? 1
                      : navigation == Navigation::pageUp   ? -10
                      : navigation == Navigation::pageDown ? 10
                      : navigation == Navigation::home     ? -list->numberOfItems()
                                                           : list->numberOfItems();
    // The action is sent only when step answers true.
    if (list->step(delta) && control->sends && target_)
        target_->performAction(control->action, &list->asView());
}

// Cycles strip, then each panel from the front, then the strip again. With panels A and B: strip
// to A, A to B, B to strip. A keyboard at a window no longer in the list goes to the strip.
void Backend::nextPanel() {
    const std::vector<platform::Window*>& windows = application().windows();
    if (windows.empty()) {
        giveKeyboard(nullptr);
        return;
    }
    // The strip, then each panel from the front.
    platform::Window* current = keyWindowForKeys();
    auto at = std::find(windows.begin(), windows.end(), current);
    platform::Window* next = current == nullptr                               ? windows.front()
                             : at == windows.end() || at + 1 == windows.end() ? nullptr
                                                                              : *(at + 1);
    giveKeyboard(next);
}

void Backend::finishPaste() {
    pasting_ = false;
    // The collected text is moved into the pasteboard, and paste_ is cleared afterwards so the
    // next paste starts empty.
    pasteboard_.putText(std::move(paste_));
    paste_.clear();
    // The paste is the clipboard's text now; the program pastes it as Ctrl+v.
    KeyInput input;
    input.kind = KeyInput::Kind::press;
    input.characters = u"v";
    input.modifierFlags = modifier::command;
    // The paste then follows the same path as a typed Ctrl+v: the program sees it first, and a
    // focused field receives the first line.
    press(input);
}

} // namespace platform::tui
