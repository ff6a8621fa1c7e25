#pragma once

// The base of the line type editor's pages: each page is made anew whenever its tab is shown,
// edits the line type only through the editor's view model, and redraws from the model whenever
// the line type changes. The helpers build the form controls the pages share: number fields that
// read and write through an undo provider (text that does not parse restores the shown value
// and leaves the model and the undo history alone), and bindings over the model's members.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "ChemistryUI/LineTypeEditor/LineTypeEditorViewModel.hpp"
#include "Platform/Foundation/NumberFormatter.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/Binding.hpp"

class QBoxLayout;
class QFormLayout;
class QLineEdit;

namespace chemistryui {

class LineTypeEditorPage : public QWidget {
public:
    const std::shared_ptr<LineTypeEditorViewModel>& model() const noexcept { return model_; }

    /// The shared formatter of the editor's mass fields: "# u" with three decimals.
    static const platform::NumberFormatter& massFormatter();
    /// Whole numbers in the user's locale.
    static const platform::NumberFormatter& integerFormatter();

protected:
    LineTypeEditorPage(std::shared_ptr<LineTypeEditorViewModel> model, QWidget* parent);

    /// Shows the model's line type in the page's controls.
    virtual void refresh() = 0;

    /// A binding over one member of the model: reads `get`, writes through `set`.
    template <class T>
    uiextensions::Binding<T> member(T (LineTypeEditorViewModel::*get)() const,
                                    void (LineTypeEditorViewModel::*set)(T)) const {
        return uiextensions::Binding<T>([model = model_, get] { return ((*model).*get)(); },
                                        [model = model_, set](const T& value) { ((*model).*set)(value); });
    }

    /// A field of `formatter` over `value`, each commit one undo step named `undoName`; `onReturn`
    /// runs after Return committed the text (the pages move the focus there). A value that
    /// `accepts` refuses is no step and writes nothing: the field shows the held value again.
    QLineEdit* numberField(uiextensions::Binding<double> value, const platform::NumberFormatter& formatter,
                           const std::string& undoName, std::function<void()> onReturn = {},
                           std::function<bool(double)> accepts = {});
    QLineEdit* integerField(uiextensions::Binding<std::int64_t> value, const std::string& undoName,
                            std::function<void()> onReturn = {}, std::function<bool(std::int64_t)> accepts = {});
    /// A text field writing every edit as one undo step named `undoName`; `onReturn` runs on Return.
    QLineEdit* textField(uiextensions::Binding<std::string> value, const std::string& undoName,
                         std::function<void()> onReturn = {});
    /// A form in the grouped style, added to `layout`'s page as one section.
    static QFormLayout* addSection(QWidget* page, QBoxLayout* layout);

    /// Runs every field's redraw; the pages call it from refresh().
    void refreshFields();

private:
    std::shared_ptr<LineTypeEditorViewModel> model_;
    std::vector<std::function<void()>> fieldRefreshers_;
    std::vector<platform::Cancellable> fieldBindings_;
    platform::Cancellable changes_;
};

} // namespace chemistryui
