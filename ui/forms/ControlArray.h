#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ui/forms/Canvas.h"
#include "ui/forms/Control.h"

namespace ui {

class Window;

// Controls of one kind that share a name and their event handlers, told apart by an index:
// element i has Index() i, and its events reach the array's handlers with i first. Elements are
// made in index order and take their places in the tab order as they are made: those made with
// the array stand where the array stands among the window's members.
//
//     ControlArray<PictureBox> picColor{*this, "picColor", 16,
//                                       [](int k) { return Rect{k / 8 * 2, k % 8 * 2, 2, 2}; }};
//     picColor.Click = [this](int k) { ... };
template <typename T>
class ControlArray {
public:
    // construction
    ControlArray(Window& window, std::string name) : window_(window), name_(std::move(name)) {}
    // With `count` elements at once, element i at place(i).
    template <typename Place>
    ControlArray(Window& window, std::string name, int count, Place place)
        : ControlArray(window, std::move(name)) {
        for (int i = 0; i < count; ++i) {
            add(place(i));
        }
    }
    ControlArray(const ControlArray&) = delete;
    ControlArray& operator=(const ControlArray&) = delete;
    // The next element, made as T(window, name, rect, args...).
    template <typename... Args>
    T& add(Rect rect, Args&&... args) {
        auto element = std::make_unique<T>(window_, name_, rect, std::forward<Args>(args)...);
        int index = count();
        element->setIndex(index);
        wire(*element, index);
        elements_.push_back(std::move(element));
        return *elements_.back();
    }

    // queries
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] int count() const { return static_cast<int>(elements_.size()); }
    // Element i; throws std::out_of_range for an index the array does not have.
    [[nodiscard]] T& operator[](int i) const {
        if (i < 0 || i >= count()) {
            throw std::out_of_range("no element " + std::to_string(i) + " in " + name_);
        }
        return *elements_[static_cast<std::size_t>(i)];
    }

    // events of every element, with its index
    std::function<void(int index)> Click, DblClick, GotFocus, LostFocus, Change;
    std::function<void(int index, int keyCode)> KeyDown;
    std::function<void(int index, int& keyAscii)> KeyPress;

private:
    Window& window_;
    std::string name_;
    std::vector<std::unique_ptr<T>> elements_;

    // The element's events pass on to whatever handler the array holds when they happen.
    void wire(Control& c, int i) {
        auto pass = [this, i](std::function<void(int)> ControlArray::*handler) {
            return [this, i, handler] {
                if (this->*handler) {
                    (this->*handler)(i);
                }
            };
        };
        c.Click = pass(&ControlArray::Click);
        c.DblClick = pass(&ControlArray::DblClick);
        c.GotFocus = pass(&ControlArray::GotFocus);
        c.LostFocus = pass(&ControlArray::LostFocus);
        c.Change = pass(&ControlArray::Change);
        c.KeyDown = [this, i](int code) {
            if (KeyDown) {
                KeyDown(i, code);
            }
        };
        c.KeyPress = [this, i](int& ascii) {
            if (KeyPress) {
                KeyPress(i, ascii);
            }
        };
    }
};

}  // namespace ui
