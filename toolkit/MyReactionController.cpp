/*
 * Runs actions for as long as conditions on typed parameters hold. Parameters must be added before
 * the reactions that use them, because AddReaction binds each condition to its parameter object.
 * _SetParameterValue stores a new value and raises a flag; LateUpdate re-evaluates the reactions
 * only when that flag is set, but runs the active ones every frame. Triggers are lowered at the
 * end of LateUpdate, which requests another evaluation for the next frame.
 */
#include "toolkit/MyReactionController.h"

#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using CT = MyReactionCondition::EComparedType;

void Warn(const std::string& text) { platform::Log::Warning("[MyReactionController] " + text); }

}  // namespace

// ---- parameters ----

MyReactionFloatParameter::MyReactionFloatParameter(std::string name, const MyReactionValue& defaultValue)
    : MyReactionParameter(EType::Float, std::move(name)) {
    // Virtual dispatch does not reach past the class under construction, and the qualified name
    // makes that plain. Going through SetValue also turns a default of the wrong type into zero.
    MyReactionFloatParameter::SetValue(defaultValue);
}

void MyReactionFloatParameter::SetValue(const MyReactionValue& value) {
    // The variant must hold a float exactly: an int 3 is not converted and stores 0.
    const float* f = std::get_if<float>(&value);
    _value = f != nullptr ? *f : 0.0f;
}

bool MyReactionFloatParameter::IsEqual(const MyReactionValue& value) const {
    const float* f = std::get_if<float>(&value);
    // The tolerance is the smallest positive float, so this is in effect exact equality. A NaN
    // equals nothing, so setting one counts as a change each time.
    return f != nullptr && std::fabs(std::get<float>(_value) - *f) <= std::numeric_limits<float>::denorm_min();
}

bool MyReactionFloatParameter::IsPass(CT comparedType, const MyReactionValue& comparedValue) const {
    const float* f = std::get_if<float>(&comparedValue);
    if (f == nullptr) return false;
    // Cannot throw, because SetValue stores a float whatever it is given.
    const float v = std::get<float>(_value);
    switch (comparedType) {
        case CT::FloatGreater: return v > *f;
        case CT::FloatLess: return v < *f;
        default: return false;
    }
}

MyReactionIntParameter::MyReactionIntParameter(std::string name, const MyReactionValue& defaultValue)
    : MyReactionParameter(EType::Int, std::move(name)) {
    MyReactionIntParameter::SetValue(defaultValue);
}

void MyReactionIntParameter::SetValue(const MyReactionValue& value) {
    const int* i = std::get_if<int>(&value);
    _value = i != nullptr ? *i : 0;
}

bool MyReactionIntParameter::IsEqual(const MyReactionValue& value) const {
    const int* i = std::get_if<int>(&value);
    return i != nullptr && std::get<int>(_value) == *i;
}

bool MyReactionIntParameter::IsPass(CT comparedType, const MyReactionValue& comparedValue) const {
    const int* i = std::get_if<int>(&comparedValue);
    // A compared value of another type fails every comparison, IntNotEqual included.
    if (i == nullptr) return false;
    const int v = std::get<int>(_value);
    switch (comparedType) {
        case CT::IntGreater: return v > *i;
        case CT::IntLess: return v < *i;
        case CT::IntEquals: return v == *i;
        case CT::IntNotEqual: return v != *i;
        default: return false;
    }
}

MyReactionBoolParameter::MyReactionBoolParameter(std::string name, const MyReactionValue& defaultValue)
    : MyReactionParameter(EType::Bool, std::move(name)) {
    MyReactionBoolParameter::SetValue(defaultValue);
}

void MyReactionBoolParameter::SetValue(const MyReactionValue& value) {
    const bool* b = std::get_if<bool>(&value);
    _value = b != nullptr ? *b : false;
}

bool MyReactionBoolParameter::IsEqual(const MyReactionValue& value) const {
    const bool* b = std::get_if<bool>(&value);
    return b != nullptr && std::get<bool>(_value) == *b;
}

// The expected state lies in the comparison type, so the compared value is ignored.
bool MyReactionBoolParameter::IsPass(CT comparedType, const MyReactionValue&) const {
    switch (comparedType) {
        case CT::BoolTrue: return std::get<bool>(_value);
        case CT::BoolFalse: return !std::get<bool>(_value);
        default: return false;
    }
}

MyReactionTriggerParameter::MyReactionTriggerParameter(std::string name, const MyReactionValue& defaultValue)
    : MyReactionParameter(EType::Trigger, std::move(name)) {
    MyReactionTriggerParameter::SetValue(defaultValue);
}

void MyReactionTriggerParameter::SetValue(const MyReactionValue& value) {
    const bool* b = std::get_if<bool>(&value);
    _value = b != nullptr ? *b : false;
}

bool MyReactionTriggerParameter::IsEqual(const MyReactionValue& value) const {
    const bool* b = std::get_if<bool>(&value);
    return b != nullptr && std::get<bool>(_value) == *b;
}

bool MyReactionTriggerParameter::IsPass(CT comparedType, const MyReactionValue&) const {
    // Passes only while the trigger is raised; LateUpdate lowers it again after the reactions have
    // run.
    return comparedType == CT::Trigger && std::get<bool>(_value);
}

// ---- reaction ----

void MyReaction::AddCondition(int parameterID, CT comparedType, MyReactionValue comparedValue) {
    _listCondition.emplace_back(parameterID, comparedType, std::move(comparedValue));
}

void MyReaction::RemoveCondition(int parameterID) {
    // Removes every condition on this parameter, for example both halves of a range made with
    // IntGreater and IntLess.
    std::erase_if(_listCondition, [&](const MyReactionCondition& c) { return c.ParameterID() == parameterID; });
}

void MyReaction::RemoveAllConditions() { _listCondition.clear(); }

void MyReaction::SetAction(std::function<void()> action) { _action = std::move(action); }

void MyReaction::SetActive(bool isActive) { _isActive = isActive; }

void MyReaction::Run() {
    if (_isActive && _action) _action();
}

// All conditions must pass, and the first failure ends the check; an empty list makes the reaction
// active. A condition without a bound function counts as failed. This only sets the active state,
// and Run performs the action.
void MyReaction::CheckConditionsAndActive() {
    for (const MyReactionCondition& c : _listCondition) {
        if (!c.ComparedFunction() || !c.ComparedFunction()(c.ComparedType(), c.ComparedValue())) {
            SetActive(false);
            return;
        }
    }
    SetActive(true);
}

// ---- controller ----

void MyReactionController::AddParameter(int id, MyReactionParameter::EType type, const std::string& name,
                                        const MyReactionValue& defaultValue) {
    // The first parameter is kept, since conditions already bound hold on to that object and would
    // not see a replacement.
    if (_dictionaryParameter.count(id) != 0) {
        Warn("AddParameter(): Duplicate parameterID=" + std::to_string(id) + ".");
        return;
    }
    std::shared_ptr<MyReactionParameter> parameter;
    switch (type) {
        case MyReactionParameter::EType::Float:
            parameter = std::make_shared<MyReactionFloatParameter>(name, defaultValue);
            break;
        case MyReactionParameter::EType::Int:
            parameter = std::make_shared<MyReactionIntParameter>(name, defaultValue);
            break;
        case MyReactionParameter::EType::Bool:
            parameter = std::make_shared<MyReactionBoolParameter>(name, defaultValue);
            break;
        case MyReactionParameter::EType::Trigger:
            parameter = std::make_shared<MyReactionTriggerParameter>(name, defaultValue);
            break;
    }
    // Still null when the type is a value outside the four cases above.
    if (!parameter) {
        Warn("AddParameter(): Unknown type for parameterID=" + std::to_string(id) + ".");
        return;
    }
    _dictionaryParameter[id] = std::move(parameter);
    _countParameter = static_cast<int>(_dictionaryParameter.size());
}

void MyReactionController::AddReaction(std::shared_ptr<MyReaction> reaction) {
    if (_dictionaryParameter.empty()) {
        Warn("AddReaction(): You must setup parameters first.");
        return;
    }
    if (!reaction) {
        Warn("AddReaction(): Null reaction.");
        return;
    }
    // Binds the conditions in place, and only those present now; one added to the reaction later
    // is not covered by this loop.
    for (MyReactionCondition& c : reaction->ListCondition()) {
        auto it = _dictionaryParameter.find(c.ParameterID());
        if (it == _dictionaryParameter.end()) {
            Warn("AddReaction(): Could not find parameterID=" + std::to_string(c.ParameterID()));
            // The reaction is still added, but its unbound condition keeps it from becoming
            // active.
            continue;
        }
        std::shared_ptr<MyReactionParameter> parameter = it->second;
        // Captures the shared pointer by value, which keeps the parameter alive and lets each
        // check read its current value.
        c.SetComparedFunction([parameter](CT type, const MyReactionValue& value) {
            return parameter->IsPass(type, value);
        });
    }
    _listReaction.push_back(std::move(reaction));
    _countReaction = static_cast<int>(_listReaction.size());
}

void MyReactionController::_SetParameterValue(int parameterID, const MyReactionValue& newValue) {
    auto it = _dictionaryParameter.find(parameterID);
    if (it == _dictionaryParameter.end()) {
        Warn("_SetParameterValue(): Could not find parameterID=" + std::to_string(parameterID));
        return;
    }
    MyReactionParameter& parameter = *it->second;
    // Setting an equal value does not cause a new evaluation. A value of the wrong type is never
    // equal, so it goes on to be stored as zero or false.
    if (parameter.IsEqual(newValue)) return;
    parameter.SetValue(newValue);
    _isHasParameterChange = true;
    if (parameter.Type() == MyReactionParameter::EType::Trigger) _isHasTriggerParameterChange = true;
}

// Evaluates, runs, then lowers triggers, in that order. A trigger raised before this call
// activates its reaction, which runs once; the next frame's evaluation finds the trigger false and
// turns the reaction off.
void MyReactionController::LateUpdate() {
    if (_isHasParameterChange) {
        // A copy: an action may add reactions while the list is walked.
        auto reactions = _listReaction;
        // Every reaction is evaluated before any runs, so a parameter changed by one action cannot
        // alter which others run in this frame.
        for (const auto& r : reactions) r->CheckConditionsAndActive();
        // Reset before the actions run, so a change made by an action is kept for the next frame's
        // evaluation.
        _isHasParameterChange = false;
    }
    {
        auto reactions = _listReaction;
        // Outside the check for changes: an active reaction runs each frame, not just when it
        // becomes active.
        for (const auto& r : reactions) r->Run();
    }
    if (_isHasTriggerParameterChange) {
        for (auto& [id, parameter] : _dictionaryParameter) {
            // Calls SetValue directly because _SetParameterValue would raise the trigger flag
            // again.
            if (parameter->Type() == MyReactionParameter::EType::Trigger) parameter->SetValue(false);
        }
        // The direct call raises no flag, and without this one a reaction that depends on the
        // trigger would stay active and keep running.
        _isHasParameterChange = true;
        _isHasTriggerParameterChange = false;
    }
}
