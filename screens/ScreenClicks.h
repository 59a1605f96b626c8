// The buttons of a screen or popup, each tapped through to one of its own
// handlers for as long as the screen's entry lasts: the listeners go with
// MyUGUIBase::AddListener, so they are dropped at exit and never outlive the
// screen.
//
//   ListenClicks(*this, {{_buttonClose.Get(), &RulePopup::_OnClickClose},
//                        {_buttonNext.Get(), &RulePopup::_OnClickNext}});
#pragma once

#include <initializer_list>
#include <type_traits>
#include <utility>

#include "platform/EventSystem.h"
#include "ui/MyUGUIBase.h"
#include "ui/widgets/MyUGUIButton.h"

template <class Target>
using ClickHandler = void (Target::*)(platform::PointerEventData&);

// `target` gets the taps; `screen` owns the listeners (the same object, or the
// popup that holds `target`). An absent button is skipped.
template <class Target>
void ListenClicks(MyUGUIBase& screen, Target& target,
                  std::initializer_list<std::pair<MyUGUIButton*, std::type_identity_t<ClickHandler<Target>>>> entries) {
    for (const auto& [button, handler] : entries)
        if (button != nullptr)
            screen.AddListener(button->OnEventPointerClick(),
                               [t = &target, h = handler](platform::PointerEventData& e) { (t->*h)(e); });
}

template <class Screen>
void ListenClicks(Screen& screen,
                  std::initializer_list<std::pair<MyUGUIButton*, std::type_identity_t<ClickHandler<Screen>>>> entries) {
    ListenClicks(screen, screen, entries);
}
