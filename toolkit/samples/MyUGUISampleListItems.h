// Sample item views of the framework's recycling lists: the place where an
// item fills its views from its index and model.
#pragma once

#include "ui/widgets/MyUGUIReusableListView.h"

class MyUGUISampleReusableListItemView : public MyUGUIReusableListItemView {
    QM_COMPONENT(MyUGUISampleReusableListItemView)

public:
    MyUGUISampleReusableListItemView() = default;
    void OnReload() override {}

protected:
    MyUGUISampleReusableListItemView(const MyUGUISampleReusableListItemView&) = default;
};

class MyUGUISampleReusableListItemView2 : public MyUGUIReusableListItemView2 {
    QM_COMPONENT(MyUGUISampleReusableListItemView2)

public:
    MyUGUISampleReusableListItemView2() = default;
    void OnReload() override {}

protected:
    MyUGUISampleReusableListItemView2(const MyUGUISampleReusableListItemView2&) = default;
};

class MyUGUISampleReusableListViewItem : public MyUGUIReusableListItemView {
    QM_COMPONENT(MyUGUISampleReusableListViewItem)

public:
    MyUGUISampleReusableListViewItem() = default;
    void OnReload() override {}

protected:
    MyUGUISampleReusableListViewItem(const MyUGUISampleReusableListViewItem&) = default;
};
