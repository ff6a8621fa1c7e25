#pragma once

// Undo for one editable value of a form. The provider hands its control a binding of its own:
// every value written through it is first registered with the window's undo stack (the old and
// new value copied into the step), then written to the model. Undo writes the old value back and
// leaves a redo step; redo writes the new value again. The control's label is the action name.
//
//     uiextensions::UndoProvider<bool> undo(viewModel.isClusterIonBinding(), "Is Cluster Ion");
//     auto* box = new QCheckBox("Is Cluster Ion");
//     bindCheckBox(box, undo.undoBinding());
//     undo.attach(box);          // takes the window's undo stack when the box is shown
//
// Steps registered during one pass of the main queue form one undo step, as the platform's undo
// manager groups them; the provider adds no grouping of its own. The handler refers to the undo
// stack weakly: without one (or once it is gone) writes reach the model and nothing is
// registered. Main thread only.

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QUndoCommand>
#include <QUndoStack>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "UIExtensions/Binding.hpp"

namespace uiextensions {

/// The identifier of the undo group that registrations made now belong to: one per pass of the
/// main queue (a new one for every registration when no main queue is installed).
int currentUndoGroup();

/// One undo step of the stack: every registration of one group, undone last first.
class UndoGroupCommand : public QUndoCommand {
public:
    struct Step {
        std::function<void()> undo;
        std::function<void()> redo;
    };

    UndoGroupCommand(int group, Step step, const std::optional<std::string>& actionName);

    int id() const override { return group_; }
    bool mergeWith(const QUndoCommand* other) override;
    void undo() override;
    void redo() override;

private:
    int group_;
    std::vector<Step> steps_;
    bool named_ = false;
    bool applied_ = false; // the model already holds the value when the step is registered
};

/// The window's undo stack as the shared widgets find it: set on a window (or any ancestor of
/// the controls), none when no ancestor has one.
void setUndoStack(QWidget* window, QUndoStack* stack);
QUndoStack* undoStack(const QWidget* widget);
/// The name of the dynamic property that holds a window's undo stack.
inline constexpr const char* undoStackProperty = "uiextensionsUndoStack";

template <class Value>
class UndoHandler : public std::enable_shared_from_this<UndoHandler<Value>> {
public:
    /// The binding undo and redo write through: the one attached when the view was last shown.
    std::optional<Binding<Value>> binding;
    /// Held weakly: the handler never keeps the stack alive.
    QPointer<QUndoStack> undoManger;

    /// Registers a step that restores `from` (and redoes `to`), named `actionName` when given.
    void registerChange(const Value& from, const Value& to, const std::optional<std::string>& actionName) {
        QUndoStack* stack = undoManger.data();
        if (!stack) return;
        std::weak_ptr<UndoHandler> weakSelf = this->weak_from_this();
        UndoGroupCommand::Step step{
            [weakSelf, restore = from] {
                if (auto self = weakSelf.lock(); self && self->binding) self->binding->set(restore);
            },
            [weakSelf, redo = to] {
                if (auto self = weakSelf.lock(); self && self->binding) self->binding->set(redo);
            }};
        stack->push(new UndoGroupCommand(currentUndoGroup(), std::move(step), actionName));
    }
};

template <class Value>
class UndoProvider {
public:
    UndoProvider(Binding<Value> binding, std::optional<std::string> action)
        : state_(std::make_shared<State>(State{std::move(binding), std::move(action)})) {}

    /// The binding the control edits: reads the model; a write registers, then reaches the model.
    /// Writes are not compared with the current value.
    Binding<Value> undoBinding() const {
        return Binding<Value>([state = state_] { return state->binding.get(); },
                              [state = state_](const Value& value) {
                                  const Value old = state->binding.get();
                                  state->handler->registerChange(old, value, state->action);
                                  state->binding.set(value);
                              },
                              state_->binding.changes());
    }

    /// The view was shown: attach the model binding and the environment's undo stack.
    void viewShown(QUndoStack* environment) {
        state_->handler->binding = state_->binding;
        state_->handler->undoManger = environment;
    }
    /// The environment's undo stack changed.
    void undoManagerChanged(QUndoStack* environment) { state_->handler->undoManger = environment; }
    /// The provider rebuilt with another model binding: reads and writes use it at once, undo
    /// and redo only after the view is shown again.
    void setBinding(Binding<Value> binding) { state_->binding = std::move(binding); }

    /// Runs the two hooks for `control`: when it is shown, and when its window's stack changes.
    void attach(QWidget* control) {
        auto* watcher = new Watcher(control, [state = state_](QUndoStack* stack, bool shown) {
            if (shown) state->handler->binding = state->binding;
            state->handler->undoManger = stack;
        });
        if (control->isVisible()) watcher->report(true);
    }

    const std::shared_ptr<UndoHandler<Value>>& handler() const noexcept { return state_->handler; }

private:
    struct State {
        Binding<Value> binding;
        std::optional<std::string> action;
        std::shared_ptr<UndoHandler<Value>> handler = std::make_shared<UndoHandler<Value>>();
    };

    /// Watches a control's showing and its window's undo stack.
    class Watcher : public QObject {
    public:
        Watcher(QWidget* control, std::function<void(QUndoStack*, bool)> report)
            : QObject(control), control_(control), report_(std::move(report)) {
            control->installEventFilter(this);
            if (QWidget* window = control->window(); window != control) window->installEventFilter(this);
        }
        void report(bool shown) { report_(undoStack(control_), shown); }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (watched == control_ && event->type() == QEvent::Show) report(true);
            if (event->type() == QEvent::DynamicPropertyChange &&
                static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == undoStackProperty)
                report(false);
            return QObject::eventFilter(watched, event);
        }

    private:
        QWidget* control_;
        std::function<void(QUndoStack*, bool)> report_;
    };

    std::shared_ptr<State> state_;
};

} // namespace uiextensions
