#include "UIExtensions/UndoProvider.hpp"

#include <QVariant>

#include "Platform/Concurrency/Executor.hpp"

namespace uiextensions {

namespace {

int undoGroup = 0;
/// True while the pass of the current group runs; expires with the queued end of the pass, also
/// when a queue is dropped before running it.
std::weak_ptr<bool> openPass;

int nextUndoGroup() {
    // Positive and never -1, which the stack reserves for steps that never merge.
    undoGroup = undoGroup >= 0x3fffffff ? 1 : undoGroup + 1;
    return undoGroup;
}

} // namespace

int currentUndoGroup() {
    if (const auto open = openPass.lock(); open && *open) return undoGroup;
    const auto mainQueue = platform::installedMainQueue();
    if (!mainQueue) return nextUndoGroup();
    // The group ends when the main queue has finished the work now in hand.
    auto pass = std::make_shared<bool>(true);
    openPass = pass;
    mainQueue->execute([pass] { *pass = false; });
    return nextUndoGroup();
}

UndoGroupCommand::UndoGroupCommand(int group, Step step, const std::optional<std::string>& actionName)
    : group_(group), steps_{std::move(step)}, named_(actionName.has_value()) {
    if (actionName) setText(QString::fromStdString(*actionName));
}

bool UndoGroupCommand::mergeWith(const QUndoCommand* other) {
    const auto* group = dynamic_cast<const UndoGroupCommand*>(other);
    if (!group || group->group_ != group_) return false;
    steps_.insert(steps_.end(), group->steps_.begin(), group->steps_.end());
    // The last name given in a group names it; an unnamed registration leaves the name alone.
    if (group->named_) {
        setText(group->text());
        named_ = true;
    }
    return true;
}

void UndoGroupCommand::undo() {
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) step->undo();
}

void UndoGroupCommand::redo() {
    if (!applied_) {
        applied_ = true;
        return;
    }
    for (auto& step : steps_) step.redo();
}

void setUndoStack(QWidget* window, QUndoStack* stack) {
    window->setProperty(undoStackProperty, QVariant::fromValue(static_cast<QObject*>(stack)));
}

QUndoStack* undoStack(const QWidget* widget) {
    for (const QWidget* current = widget; current; current = current->parentWidget()) {
        const QVariant value = current->property(undoStackProperty);
        if (value.isValid()) return qobject_cast<QUndoStack*>(value.value<QObject*>());
    }
    return nullptr;
}

} // namespace uiextensions
