// The games service's screens on the desktop: the local player's
// achievements with their progress, or the leaderboards with their best
// scores, as a list that scrolls inside the popup. Closed by its close button
// or the back key. The opener fills it with SetData once it is shown.
#pragma once

#include <string>
#include <vector>

#include "platform/GamesService.h"
#include "platform/Text.h"
#include "ui/MyUGUIPopupBase.h"
#include "ui/widgets/MyUGUIButton.h"

class GamesServicePopup : public MyUGUIPopup {
public:
    struct Row {
        std::string title;
        std::string state;
        bool isDone = false;
    };

    GamesServicePopup(EPopupID id, std::string prefabNameCanvas, bool isFloat = false, bool isRepeatable = false);

    // Opens the popup on the account's achievements or leaderboards, listed as
    // the games service's catalogue names them; none when it did not open.
    static GamesServicePopup* Open(const platform::FileGamesService& account, platform::FileGamesService::Screen screen);
    static std::vector<Row> AchievementRows(const platform::FileGamesService& account);
    static std::vector<Row> LeaderboardRows(const platform::FileGamesService& account);

    // Replaces the title and the rows; the list starts at its top.
    void SetData(const std::string& title, const std::vector<Row>& rows);

    void OnUGUIInit() override;
    void OnUGUIEnter() override;
    void OnUGUIExit() override;
    void OnUGUIBackKey() override { Hide(); }

    void _OnClickClose(platform::PointerEventData& eventData);

    std::string Title() const;
    std::size_t RowCount() const { return _rows.size(); }
    // The two texts of a row as shown.
    std::string RowTitle(std::size_t index) const;
    std::string RowState(std::size_t index) const;

private:
    static platform::Text* _Label(platform::GameObject* row, const char* child);

    platform::Handle<platform::Text> _textTitle;
    platform::Handle<MyUGUIButton> _buttonClose;
    platform::Handle<platform::GameObject> _content;
    platform::Handle<platform::GameObject> _rowTemplate;
    std::vector<platform::Handle<platform::GameObject>> _rows;
    int _closeListener = 0;
};
