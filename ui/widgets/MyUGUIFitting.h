// Timed scrolling of a scroll rectangle, a size fitter that follows a target
// rectangle, and an alpha mask fed to the shared alpha-mask material.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Gradient.h"
#include "platform/Graphic.h"
#include "platform/RectTransform.h"
#include "platform/ScrollRect.h"

// Holds the state behind timed scrolling, size fitting and alpha masking. Each component finds its
// toolkit parts on its own object and keeps them in handles, and the copy constructors leave those
// handles out, so a clone looks up its own parts and does not drive those of its source. The
// fitter reaches its target through a nested relay component that carries a single callback. Most
// setters of the fitter only store a value, which the next Resize() reads.
class MyUGUIScrollView : public platform::Component {
    QM_COMPONENT(MyUGUIScrollView)
public:
    using Callback = std::function<void()>;
    MyUGUIScrollView() = default;

    // The position is a fraction of the scroll range. A duration of zero or less jumps there in
    // the first step.
    void MoveX(float targetPosition, float second, Callback onCompleteCallback = nullptr);
    // 0 is the top, 1 the bottom.
    void MoveY(float targetPosition, float second, Callback onCompleteCallback = nullptr);
    // Start, middle and end stand for 0, 0.5 and 1 on each axis that the ScrollRect has enabled.
    void MoveToStart(float second, Callback onCompleteCallback = nullptr);
    void MoveToMiddle(float second, Callback onCompleteCallback = nullptr);
    void MoveToEnd(float second, Callback onCompleteCallback = nullptr);

    platform::ScrollRect* ScrollRect();
    float HorizontalNormalizedPosition();
    float VerticalNormalizedPosition();

protected:
    MyUGUIScrollView(const MyUGUIScrollView& other) : platform::Component(other) {}
    void Awake() override;

private:
    // The callback is taken by value because the routine goes on after the caller has returned; a
    // reference could dangle by then.
    platform::Routine _DoMove(int axis, float target, float second, Callback onCompleteCallback);
    platform::Handle<platform::ScrollRect> _scrollRect;
};

class MyUGUISizeFitter : public platform::Component {
    QM_COMPONENT(MyUGUISizeFitter)
public:
    // EverytimeActive resizes when the fitter is enabled; Always does so too and also follows each
    // size change of the target.
    enum class EFrequency : std::int32_t { EverytimeActive = 0, Always = 1 };
    // Width and Height take that one axis from the target and the other from the size recorded in
    // Awake(). Original ignores the target, and None makes Resize() do nothing.
    enum class EMode : std::int32_t { None = 0, Original = 1, Width = 2, Height = 3, Both = 4 };

    // Put on the target's object: tells the fitter when the target's size changes.
    class MyUGUISizeFitterDimensionsChangeEvent : public platform::Component, public platform::RectDimensionsListener {
        QM_COMPONENT(MyUGUISizeFitterDimensionsChangeEvent)
    public:
        MyUGUISizeFitterDimensionsChangeEvent() = default;
        // Holds one function, so a new assignment replaces the old one. It is empty while no
        // fitter is bound.
        std::function<void()> OnDimensionsChange;
        void OnRectTransformDimensionsChange() override {
            if (OnDimensionsChange) OnDimensionsChange();
        }

    protected:
        // The callback is left out on purpose of the copy: it refers to the fitter of the source,
        // which a cloned target must not resize.
        MyUGUISizeFitterDimensionsChangeEvent(const MyUGUISizeFitterDimensionsChangeEvent& o)
            : platform::Component(o) {}
    };

    MyUGUISizeFitter() = default;

    platform::RectTransform* Target() const { return _rectTransformTarget.Get(); }
    // The only setter that does more than store: it also moves the relay callback from the old
    // target to the new one.
    void SetTarget(platform::RectTransform* target);
    EFrequency Frequency() const { return _frequency; }
    void SetFrequency(EFrequency v) { _frequency = v; }
    EMode Mode() const { return _mode; }
    // Takes effect at the next Resize(), so call that to see the change at once.
    void SetMode(EMode v) { _mode = v; }
    platform::Vector2 ExtraSize() const { return _extraSize; }
    void SetExtraSize(platform::Vector2 v) { _extraSize = v; }
    float ExtraWidth() const { return _extraSize.x; }
    void SetExtraWidth(float v) { _extraSize.x = v; }
    float ExtraHeight() const { return _extraSize.y; }
    void SetExtraHeight(float v) { _extraSize.y = v; }
    platform::Vector2 MinSize() const { return _minSize; }
    void SetMinSize(platform::Vector2 v) { _minSize = v; }
    platform::Vector2 MaxSize() const { return _maxSize; }
    void SetMaxSize(platform::Vector2 v) { _maxSize = v; }

    void Resize();

protected:
    // Copies the settings and the target but neither the recorded size nor the relay, which the
    // clone gets from its own Awake() and OnEnable().
    MyUGUISizeFitter(const MyUGUISizeFitter& other);
    void Awake() override;
    void OnEnable() override;

private:
    void _Bind();

    platform::Handle<platform::RectTransform> _rectTransformTarget;
    EFrequency _frequency = EFrequency::Always;
    EMode _mode = EMode::Width;
    // With the default Width mode only the x values of the extra and the limits matter.
    platform::Vector2 _extraSize{50, 0};
    platform::Vector2 _minSize{100, 100};
    platform::Vector2 _maxSize{1000, 1000};
    // Written once in Awake(); later changes to the rectangle do not update it.
    platform::Vector2 _originalSize{};
    platform::Handle<platform::RectTransform> _rectTransform;
    platform::Handle<MyUGUISizeFitterDimensionsChangeEvent> _targetDimensionsChangeEvent;
};

class MyUGUIMask : public platform::Component {
    QM_COMPONENT(MyUGUIMask)
public:
    // These strings are the keys under which Update() writes to the material, so they must match
    // the property names its shader uses.
    const std::string MIN = "_Min";
    const std::string MAX = "_Max";
    const std::string ALPHA_UV = "_AlphaUV";
    const std::string ALPHA_MASK = "_AlphaMask";
    const std::string FLIP_ALPHA_MASK = "_FlipAlphaMask";

    MyUGUIMask() = default;

    // The mask picture by resource path.
    std::string _maskTexture;
    // While this is empty, Update() returns early and the material keeps its last values.
    platform::Handle<platform::RectTransform> _maskRectTransform;
    bool _isFlipAlpha = false;
    // Null until Start() has run.
    const std::shared_ptr<platform::Material>& Material() const { return _material; }

protected:
    // Leaves out the material and the own rectangle, which Start() fetches for the clone.
    MyUGUIMask(const MyUGUIMask& other)
        : platform::Component(other),
          _maskTexture(other._maskTexture),
          _maskRectTransform(other._maskRectTransform),
          _isFlipAlpha(other._isFlipAlpha) {}
    void Start() override;
    void Update() override;

private:
    platform::Handle<platform::RectTransform> _rectTransform;
    std::shared_ptr<platform::Material> _material;
};

// Rich-text effect tags for the editing tools; no code reads them.
struct MyUGUIConfigRichTextEffectTag {
    std::string Name;
    platform::Gradient Gradient;
};

struct MyUGUIConfigRichTextEffect {
    std::vector<MyUGUIConfigRichTextEffectTag> Infos;
    bool IsFoldOut = true;
};
