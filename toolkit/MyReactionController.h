// A small rule engine: code sets named, numbered parameters (float, int, bool or
// one-shot trigger); reactions hold conditions on those parameters and an
// action. After every frame's updates the controller re-evaluates the reactions
// when a parameter changed and runs the action of every active reaction.
// Triggers fire their reactions once and then reset.
#pragma once

#include "platform/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// A parameter's value or a compared value, tagged by its kind.
using MyReactionValue = std::variant<std::monostate, float, int, bool>;

class MyReactionCondition {
public:
    enum class EComparedType {
        FloatGreater = 0,
        FloatLess = 1,
        IntGreater = 2,
        IntLess = 3,
        IntEquals = 4,
        IntNotEqual = 5,
        BoolTrue = 6,
        BoolFalse = 7,
        Trigger = 8,
    };
    using ComparedFunctionType = std::function<bool(EComparedType, const MyReactionValue&)>;

    MyReactionCondition(int parameterID, EComparedType comparedType, MyReactionValue comparedValue)
        : _parameterID(parameterID), _comparedType(comparedType), _comparedValue(std::move(comparedValue)) {}

    int ParameterID() const { return _parameterID; }
    EComparedType ComparedType() const { return _comparedType; }
    const MyReactionValue& ComparedValue() const { return _comparedValue; }
    const ComparedFunctionType& ComparedFunction() const { return _comparedFunction; }
    void SetComparedFunction(ComparedFunctionType function) { _comparedFunction = std::move(function); }

private:
    int _parameterID = 0;
    EComparedType _comparedType = EComparedType::FloatGreater;
    MyReactionValue _comparedValue;
    ComparedFunctionType _comparedFunction;
};

class MyReactionParameter {
public:
    enum class EType { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

    virtual ~MyReactionParameter() = default;

    EType Type() const { return _type; }
    const std::string& Name() const { return _name; }
    const MyReactionValue& Value() const { return _value; }

    virtual void SetValue(const MyReactionValue& /*value*/) {}
    virtual bool IsEqual(const MyReactionValue& /*value*/) const { return false; }
    virtual bool IsPass(MyReactionCondition::EComparedType /*comparedType*/,
                        const MyReactionValue& /*comparedValue*/) const {
        return false;
    }

protected:
    MyReactionParameter(EType type, std::string name) : _type(type), _name(std::move(name)) {}

    EType _type;
    std::string _name;
    MyReactionValue _value;
};

class MyReactionFloatParameter final : public MyReactionParameter {
public:
    MyReactionFloatParameter(std::string name, const MyReactionValue& defaultValue);
    void SetValue(const MyReactionValue& value) override;
    bool IsEqual(const MyReactionValue& value) const override;
    bool IsPass(MyReactionCondition::EComparedType comparedType, const MyReactionValue& comparedValue) const override;
};

class MyReactionIntParameter final : public MyReactionParameter {
public:
    MyReactionIntParameter(std::string name, const MyReactionValue& defaultValue);
    void SetValue(const MyReactionValue& value) override;
    bool IsEqual(const MyReactionValue& value) const override;
    bool IsPass(MyReactionCondition::EComparedType comparedType, const MyReactionValue& comparedValue) const override;
};

class MyReactionBoolParameter final : public MyReactionParameter {
public:
    MyReactionBoolParameter(std::string name, const MyReactionValue& defaultValue);
    void SetValue(const MyReactionValue& value) override;
    bool IsEqual(const MyReactionValue& value) const override;
    bool IsPass(MyReactionCondition::EComparedType comparedType, const MyReactionValue& comparedValue) const override;
};

class MyReactionTriggerParameter final : public MyReactionParameter {
public:
    MyReactionTriggerParameter(std::string name, const MyReactionValue& defaultValue);
    void SetValue(const MyReactionValue& value) override;
    bool IsEqual(const MyReactionValue& value) const override;
    bool IsPass(MyReactionCondition::EComparedType comparedType, const MyReactionValue& comparedValue) const override;
};

class MyReaction {
public:
    virtual ~MyReaction() = default;

    const std::vector<MyReactionCondition>& ListCondition() const { return _listCondition; }
    std::vector<MyReactionCondition>& ListCondition() { return _listCondition; }
    bool IsActive() const { return _isActive; }

    virtual void AddCondition(int parameterID, MyReactionCondition::EComparedType comparedType,
                              MyReactionValue comparedValue);
    // Removes every condition on that parameter.
    virtual void RemoveCondition(int parameterID);
    virtual void RemoveAllConditions();
    virtual void SetAction(std::function<void()> action);
    virtual void SetActive(bool isActive);
    // Calls the action when active and set.
    virtual void Run();
    // Active exactly when every condition holds (in order, stopping at the first
    // that fails). A condition without a compare function does not hold.
    virtual void CheckConditionsAndActive();

private:
    std::vector<MyReactionCondition> _listCondition;
    std::function<void()> _action;
    bool _isActive = false;
};

class MyReactionController : public platform::Component {
    QM_COMPONENT(MyReactionController)

public:
    MyReactionController() = default;

    const std::map<int, std::shared_ptr<MyReactionParameter>>& DictionaryParameter() const {
        return _dictionaryParameter;
    }
    int CountParameter() const { return _countParameter; }
    int CountReaction() const { return _countReaction; }

    void AddParameter(int id, MyReactionParameter::EType type, const std::string& name,
                      const MyReactionValue& defaultValue);
    void AddReaction(std::shared_ptr<MyReaction> reaction);

    void SetFloat(int parameterID, float newValue) { _SetParameterValue(parameterID, newValue); }
    void SetInt(int parameterID, int newValue) { _SetParameterValue(parameterID, newValue); }
    void SetBool(int parameterID, bool newValue) { _SetParameterValue(parameterID, newValue); }
    void SetTrigger(int parameterID) { _SetParameterValue(parameterID, true); }

protected:
    // A copy starts empty: parameters and reactions are set up by code, and a
    // copy must not share them with (or run actions bound to) the original.
    MyReactionController(const MyReactionController& other) : Component(other) {}
    void LateUpdate() override;

private:
    void _SetParameterValue(int parameterID, const MyReactionValue& newValue);

    std::map<int, std::shared_ptr<MyReactionParameter>> _dictionaryParameter;
    std::vector<std::shared_ptr<MyReaction>> _listReaction;
    int _countParameter = 0;
    int _countReaction = 0;
    bool _isHasParameterChange = false;
    bool _isHasTriggerParameterChange = false;
};
