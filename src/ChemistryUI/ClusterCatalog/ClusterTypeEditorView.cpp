/*
 * Builds the form and routes its edits to the opener along two paths. Typed names and chosen
 * colours go into the model's name and color, whose subscribers write them into the working type
 * and send it on clusterTypeDidChangeSubject; the sink set up in the constructor then reports and
 * redraws. The eraser and the line type pickers replace the working type directly, which sends
 * nothing on that subject, so they report and redraw by themselves. Each edit starts from the
 * working type as it is at that moment, so earlier edits are kept.
 */
#include "ChemistryUI/ClusterCatalog/ClusterTypeEditorView.hpp"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/ColorWell.hpp"
#include "ChemistryUI/Kit/QtColors.hpp"

namespace chemistryui {

namespace {

QString qText(const std::string& text) { return QString::fromStdString(text); }

// QIcon::fromTheme gives a null icon where the icon theme lacks the name, and the button then
// shows the fallback character. It is made without a parent; the form's layout gives it one.
QToolButton* symbolButton(const QString& symbol, const QString& fallback, const QString& help) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(QIcon::fromTheme(symbol));
    if (button->icon().isNull()) button->setText(fallback);
    button->setToolTip(help);
    return button;
}

} // namespace

// Members are built in the order the class declares them: model_ before colorUndo_, which binds to
// its color, and colorUndo_ before colorButton_, which takes its undo binding. An empty picker
// argument copies the installed picker now, so installing another one later does not reach this
// form.
ClusterTypeEditorView::ClusterTypeEditorView(chemistry::ClusterType clusterType, bool hasHeader,
                                             std::optional<platform::UUID> lineCatalog,
                                             double minimumIsotoplogueAbundance, OnChange onChange,
                                             LineTypePicker picker, QWidget* parent)
    : QWidget(parent), model_(std::make_unique<ClusterTypeEditorViewModel>()), clusterType_(std::move(clusterType)),
      hasHeader_(hasHeader), lineCatalog_(lineCatalog), minimumIsotoplogueAbundance_(minimumIsotoplogueAbundance),
      onChange_(std::move(onChange)), picker_(picker ? std::move(picker) : lineTypePicker()),
      colorUndo_(uiextensions::Binding<platform::PlatformColor>::to(model_->color), std::string("Label Color")),
      nameField_(new QLineEdit), moleculeName_(new QLabel), clusterName_(new QLabel), ionName_(new QLabel),
      eraseMolecule_(symbolButton("edit-clear", "⌫", tr("Remove the non-clustering molecule"))),
      editMolecule_(symbolButton("document-edit", "✎", tr("Set Cluster Backbone"))),
      editCluster_(symbolButton("document-edit", "✎", tr("Set Clustering Molecule"))),
      editIon_(symbolButton("document-edit", "✎", tr("Set Ion"))),
               colorButton_(new ColorWell(colorUndo_.undoBinding())) {
    auto* stack = new QVBoxLayout(this);
    if (hasHeader_) {
        headerName_ = new QLabel;
        QFont title = headerName_->font();
        title.setPointSizeF(title.pointSizeF() * 1.5);
        title.setBold(true);
        headerName_->setFont(title);
        headerID_ = new QLabel;
        QFont footnote = headerID_->font();
        footnote.setPointSizeF(footnote.pointSizeF() * 0.85);
        headerID_->setFont(footnote);
        headerID_->setForegroundRole(QPalette::PlaceholderText);
        headerID_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        stack->addWidget(headerName_);
        stack->addWidget(headerID_);
    }
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->addRow(tr("Name:"), nameField_);
    // A null erase leaves the eraser out of the row. The stretch in front pushes the name and its
    // buttons to the right edge.
    const auto lineTypeRow = [form](const QString& label, QLabel* name, QToolButton* erase, QToolButton* edit) {
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(name);
        row->addSpacing(8);
        if (erase) row->addWidget(erase);
        row->addWidget(edit);
        form->addRow(label, row);
    };
    lineTypeRow(tr("Non-Clustering"), moleculeName_, eraseMolecule_, editMolecule_);
    lineTypeRow(tr("Clustering"), clusterName_, nullptr, editCluster_);
    lineTypeRow(tr("Ion"), ionName_, nullptr, editIon_);
    form->addRow(tr("Label Color"), colorButton_);
    stack->addLayout(form);
    colorUndo_.attach(colorButton_);
    for (auto* name : {moleculeName_, clusterName_, ionName_}) {
        name->setMinimumWidth(140);
        name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    setMinimumWidth(360);

    // textEdited fires for the user's typing but not for setText(), so refresh() can fill the
    // field without that counting as an edit.
    connect(nameField_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_->name.send(text.toStdString()); });
    connect(eraseMolecule_, &QToolButton::clicked, this, [this] { clearMolecule(); });
    connect(editMolecule_, &QToolButton::clicked, this, [this] { pick(Part::molecule); });
    connect(editCluster_, &QToolButton::clicked, this, [this] { pick(Part::cluster); });
    connect(editIon_, &QToolButton::clicked, this, [this] { pick(Part::ion); });

    QPointer<ClusterTypeEditorView> self(this);
    subscriptions_.push_back(model_->clusterTypeDidChangeSubject.sink([self](const chemistry::ClusterType& type) {
        if (!self) return;
        self->report(type);
        self->refresh();
    }));
    // Loaded now so that the form is laid out with its texts; loading reports nothing.
    model_->load(clusterType_);
    refresh();
}

ClusterTypeEditorView::~ClusterTypeEditorView() = default;

// Only the first show redraws, and not even that one if setClusterType() ran before, since it sets
// loaded_ and has already filled the form.
void ClusterTypeEditorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (loaded_) return;
    loaded_ = true;
    refresh();
}

// The model is loaded before the redraw because refresh() takes its texts from there. The undo
// steps belong to the former type: undoing one now would put that type's colour into the new one.
// A form without an undo stack skips the clearing.
void ClusterTypeEditorView::setClusterType(const chemistry::ClusterType& clusterType) {
    clusterType_ = clusterType;
    loaded_ = true;
    model_->load(clusterType_);
    if (auto* stack = uiextensions::undoStack(this)) stack->clear();
    refresh();
}

void ClusterTypeEditorView::report(const chemistry::ClusterType& type) const {
    if (onChange_) onChange_(type);
}

// The colour ends up in the model's color, whose subscriber leads to the report, so nothing is
// reported here.
void ClusterTypeEditorView::chooseColor(const QColor& color) { colorUndo_.undoBinding().set(platformColor(color)); }

// Resetting the UUID is what makes the molecule absent; name, colour and the other two line types
// stay. Called without a molecule, it still reports the unchanged type.
void ClusterTypeEditorView::clearMolecule() {
    auto type = model_->clusterType.value();
    type.moleculeUUID.reset();
    model_->clusterType.send(type);
    report(type);
    refresh();
}

void ClusterTypeEditorView::pick(Part part) {
    if (!picker_) return;
    const auto type = model_->clusterType.value();
    LineTypePickerRequest request;
    switch (part) {
    case Part::molecule:
        request.title = "Set Cluster Backbone";
        request.typeUUID = type.moleculeUUID;
        break;
    case Part::cluster:
        request.title = "Set Clustering Molecule";
        request.typeUUID = type.clusterUUID;
        break;
    case Part::ion:
        request.title = "Set Ion";
        request.typeUUID = type.ionUUID;
        break;
    }
    request.lineTypeLibrary = lineCatalog_;
    request.noUndefinedLineType = true;
    request.ionType = type.cluster().ionType;
    request.minimumIsotoplogueAbundance = minimumIsotoplogueAbundance_;
    QPointer<ClusterTypeEditorView> self(this);
    // The answer may come after further edits or after the form is gone. The working type is
    // therefore read again instead of using the copy taken for the request: a colour changed from
    // red to blue in between stays blue. No pick leaves everything as it was and reports nothing.
    picker_(*this, request, [self, part](const std::optional<chemistry::LineType>& picked) {
        if (!self || !picked) return;
        auto changed = self->model_->clusterType.value();
        switch (part) {
        case Part::molecule: changed.moleculeUUID = picked->uuid; break;
        case Part::cluster: changed.clusterUUID = picked->uuid; break;
        case Part::ion: changed.ionUUID = picked->uuid; break;
        }
        self->model_->clusterType.send(changed);
        self->report(changed);
        self->refresh();
    });
}

QLabel* ClusterTypeEditorView::nameLabel(Part part) const {
    switch (part) {
    case Part::molecule: return moleculeName_;
    case Part::cluster: return clusterName_;
    case Part::ion: return ionName_;
    }
    // Reached only by a value outside the three enumerators.
    return nullptr;
}

QToolButton* ClusterTypeEditorView::editButton(Part part) const {
    switch (part) {
    case Part::molecule: return editMolecule_;
    case Part::cluster: return editCluster_;
    case Part::ion: return editIon_;
    }
    return nullptr;
}

void ClusterTypeEditorView::refresh() {
    const auto type = model_->clusterType.value();
    // Setting the text moves the cursor to the end and drops the selection, which would disturb
    // typing in the middle of a name, so equal text is left alone.
    if (nameField_->text().toStdString() != model_->name.value()) nameField_->setText(qText(model_->name.value()));
    if (headerName_) {
        headerName_->setText(qText(model_->name.value()));
        // The identifier can come from the type as handed in, since no edit of this form changes
        // the UUID.
        headerID_->setText(qText(clusterType_.uuid.uuidString()));
    }
    moleculeName_->setText(qText(model_->moleculeName()));
    clusterName_->setText(qText(type.cluster().name()));
    ionName_->setText(qText(type.ion().name()));
    eraseMolecule_->setVisible(type.moleculeUUID.has_value());
    for (auto* button : {editMolecule_, editCluster_, editIon_}) button->setEnabled(static_cast<bool>(picker_));
    colorButton_->refresh();
}

} // namespace chemistryui
