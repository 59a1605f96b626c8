/*
 * Turns an account's saved achievement or leaderboard state into display rows and shows them as a
 * list cloned from one template row. Open shows the popup through the manager, builds the rows by
 * walking the catalogue and looking up each entry in the account, then passes them to SetData. The
 * layout handles found in OnUGUIInit must be in place before SetData can create rows. SetData
 * keeps a handle to every clone so that the next call can destroy the old list. The close listener
 * lives from OnUGUIEnter to OnUGUIExit.
 */
#include "screens/GamesServicePopup.h"

#include <algorithm>
#include <memory>

#include "foundation/MyUtilitiesLookup.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/RectTransform.h"
#include "screens/ScreenTexts.h"
#include "services/GameCenterManager.h"
#include "ui/MyUGUIManager.h"

namespace {

const platform::Color kDoneColor{0.18f, 0.49f, 0.2f, 1.0f};
const platform::Color kOpenColor{0.45f, 0.36f, 0.3f, 1.0f};

}  // namespace

std::vector<GamesServicePopup::Row> GamesServicePopup::AchievementRows(const platform::FileGamesService& account) {
    const auto states = account.Achievements();
    std::vector<Row> rows;
    // The catalogue drives the list: rows follow its order, an entry the account has no record of
    // still gets a row, and an account record outside the catalogue is not shown.
    for (const auto& entry : GameCenterManager::AchievementCatalog()) {
        Row row;
        const std::string title = ScreenTexts::Text(entry.titleKey);
        row.title = entry.count > 0 ? ScreenTexts::Format(title, entry.count) : title;
        const auto state = std::find_if(states.begin(), states.end(), [&](const auto& s) { return s.id == entry.id; });
        const bool isUnlocked = state != states.end() && state->isUnlocked;
        const int steps = state != states.end() ? state->steps : 0;
        row.isDone = isUnlocked;
        // Unlocked is tested first, so a finished step achievement shows the unlocked text instead
        // of its count. While locked, 7 of 20 steps reads "7 / 20", a missing record reads "0 /
        // 20", and an entry with no steps gets the locked text.
        if (isUnlocked) {
            row.state = ScreenTexts::Text("ACHIEVEMENT_UNLOCKED");
        } else if (entry.totalSteps > 0) {
            row.state = std::to_string(steps) + " / " + std::to_string(entry.totalSteps);
        } else {
            row.state = ScreenTexts::Text("ACHIEVEMENT_LOCKED");
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<GamesServicePopup::Row> GamesServicePopup::LeaderboardRows(const platform::FileGamesService& account) {
    const auto boards = account.Leaderboards();
    std::vector<Row> rows;
    for (const auto& entry : GameCenterManager::LeaderboardCatalog()) {
        Row row;
        row.title = ScreenTexts::Text(entry.titleKey);
        const auto board = std::find_if(boards.begin(), boards.end(), [&](const auto& b) { return b.id == entry.id; });
        // The end() test must come first, since board is dereferenced after it. A stored best of 0
        // counts as a score and shows "0"; a board without a best shows "-".
        row.isDone = board != boards.end() && board->best.has_value();
        row.state = row.isDone ? std::to_string(*board->best) : "-";
        rows.push_back(std::move(row));
    }
    return rows;
}

GamesServicePopup* GamesServicePopup::Open(const platform::FileGamesService& account,
                                           platform::FileGamesService::Screen screen) {
    MyUGUIManager* manager = MyUGUIManager::Instance();
    // The cast yields null both when no popup was shown and when the one shown has another type,
    // so one check below covers both.
    auto* popup = manager != nullptr ? dynamic_cast<GamesServicePopup*>(manager->ShowPopup(EPopupID::GamesServicePopup))
                                     : nullptr;
    if (popup == nullptr) return nullptr;
    if (screen == platform::FileGamesService::Screen::Achievements)
        popup->SetData(ScreenTexts::Text("GAMES_POPUP_ACHIEVEMENTS"), AchievementRows(account));
    else
        popup->SetData(ScreenTexts::Text("GAMES_POPUP_LEADERBOARDS"), LeaderboardRows(account));
    return popup;
}

GamesServicePopup::GamesServicePopup(EPopupID id, std::string prefabNameCanvas, bool isFloat, bool isRepeatable)
    : MyUGUIPopup(id, std::move(prefabNameCanvas), isFloat, isRepeatable) {}

void GamesServicePopup::OnUGUIInit() {
    MyUGUIPopup::OnUGUIInit();
    platform::GameObject* root = GameObject();
    if (platform::GameObject* go = MyUtilities::FindObject(root, "Container/Title"))
        _textTitle = go->GetComponent<platform::Text>();
    if (platform::GameObject* go = MyUtilities::FindObject(root, "Container/ButtonClose"))
        _buttonClose = go->GetComponent<MyUGUIButton>();
    _content = MyUtilities::FindObject(root, "Container/List/Viewport/Content");
    _rowTemplate = MyUtilities::FindObject(root, "Container/List/Viewport/Content/Row");
    // A broken layout is logged but does not stop the popup: SetData can still set the title and
    // then returns without rows.
    if (!_content || !_rowTemplate)
        platform::Log::Error("[GamesServicePopup] OnUGUIInit(): the layout \"" + PrefabName() +
                             "\" has no \"Container/List/Viewport/Content/Row\".");
    // The template sits inside the content it is cloned into, so left active it would show as an
    // extra row.
    if (platform::GameObject* row = _rowTemplate.Get()) row->SetActive(false);
}

void GamesServicePopup::OnUGUIEnter() {
    MyUGUIPopup::OnUGUIEnter();
    // The listener holds a weak pointer, so the button does not keep the popup alive, and a click
    // after the popup is gone does nothing.
    std::weak_ptr<MyUGUIBase> weak = weak_from_this();
    if (MyUGUIButton* close = _buttonClose.Get()) {
        _closeListener = close->OnEventPointerClick().AddListener([weak](platform::PointerEventData& e) {
            if (auto self = std::static_pointer_cast<GamesServicePopup>(weak.lock())) self->_OnClickClose(e);
        });
    }
}

void GamesServicePopup::OnUGUIExit() {
    MyUGUIPopup::OnUGUIExit();
    if (MyUGUIButton* close = _buttonClose.Get(); close != nullptr && _closeListener != 0)
        close->OnEventPointerClick().RemoveListener(_closeListener);
    // Zero stands for no listener, so a second exit has nothing to remove.
    _closeListener = 0;
}

void GamesServicePopup::_OnClickClose(platform::PointerEventData&) { Hide(); }

platform::Text* GamesServicePopup::_Label(platform::GameObject* row, const char* child) {
    platform::GameObject* go = row != nullptr ? MyUtilities::FindObject(row, child) : nullptr;
    return go != nullptr ? go->GetComponent<platform::Text>() : nullptr;
}

void GamesServicePopup::SetData(const std::string& title, const std::vector<Row>& rows) {
    if (platform::Text* t = _textTitle.Get()) t->SetText(title);
    for (auto& row : _rows) {
        if (platform::GameObject* go = row.Get()) platform::Destroy(go);
    }
    // Cleared before the layout check, so RowCount is 0 rather than stale when the new rows cannot
    // be created.
    _rows.clear();
    platform::GameObject* content = _content.Get();
    platform::GameObject* rowTemplate = _rowTemplate.Get();
    if (content == nullptr || rowTemplate == nullptr) return;
    for (const Row& row : rows) {
        platform::GameObject* go = platform::Instantiate(rowTemplate, content->GetTransform());
        go->SetName("Row");
        // The template was deactivated in OnUGUIInit, so its clones have to be switched on.
        go->SetActive(true);
        if (platform::Text* t = _Label(go, "Title")) t->SetText(row.title);
        if (platform::Text* t = _Label(go, "State")) {
            t->SetText(row.state);
            t->SetColor(row.isDone ? kDoneColor : kOpenColor);
        }
        // Added even if a label is missing, which keeps row indexes in step with the input.
        _rows.emplace_back(go);
    }
    // Puts the content back at its origin, so a list scrolled down earlier does not open partway.
    if (auto* rect = dynamic_cast<platform::RectTransform*>(content->GetTransform()))
        rect->SetAnchoredPosition({0.0f, 0.0f});
}

std::string GamesServicePopup::Title() const {
    platform::Text* t = _textTitle.Get();
    return t != nullptr ? t->GetText() : std::string();
}

// Reads the label on screen rather than the source data. An index past the end, a destroyed row or
// a missing label gives an empty string.
std::string GamesServicePopup::RowTitle(std::size_t index) const {
    platform::Text* t = index < _rows.size() ? _Label(_rows[index].Get(), "Title") : nullptr;
    return t != nullptr ? t->GetText() : std::string();
}

std::string GamesServicePopup::RowState(std::size_t index) const {
    platform::Text* t = index < _rows.size() ? _Label(_rows[index].Get(), "State") : nullptr;
    return t != nullptr ? t->GetText() : std::string();
}
