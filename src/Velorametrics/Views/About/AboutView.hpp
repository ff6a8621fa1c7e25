#pragma once

// The about window's content, 540 × 320: a header column with the program's icon, name,
// version and build, the link to the maker's instrument and the copyright line, and a pane
// column whose small tab buttons switch between the credits and the licences. Switching makes
// the pane anew (the credits read their file again); the window always opens at the credits.

#include <string>
#include <vector>

#include <QWidget>

class QLabel;
class QScrollArea;

namespace velorametrics {

class AppBundle;
class TabPickerButtonView;

class AboutView : public QWidget {
public:
    enum class Pane { credits, license };
    /// "Credits", "Licenses" (the strings table "About").
    static QString title(Pane pane);

    /// The program's bundle values; an empty text where a value is missing.
    struct BundleValues {
        std::string name;
        std::string version;
        std::string build;
        std::string copyright;
        /// The instrument's https address; empty: no link.
        std::string website;
        /// A bundle's values (a missing one as an empty text) and the website.
        static BundleValues of(const AppBundle& bundle, std::string website);
        /// The program's own bundle and the instrument's website of the build.
        static BundleValues program();
    };

    explicit AboutView(Pane pane = Pane::credits, BundleValues values = BundleValues::program(),
                       QWidget* parent = nullptr);

    Pane pane() const noexcept { return pane_; }
    void setPane(Pane pane);

    /// The tab buttons in pane order.
    const std::vector<TabPickerButtonView*>& tabButtons() const noexcept { return tabButtons_; }
    /// The pane now shown (a CreditsView or a LicenseView).
    QWidget* paneView() const;
    QLabel* nameLabel() const noexcept { return name_; }
    QLabel* versionLabel() const noexcept { return version_; }
    QLabel* copyrightLabel() const noexcept { return copyright_; }
    /// The link under the version; none without a website.
    QLabel* websiteLink() const noexcept { return website_; }

private:
    void showPane();

    Pane pane_;
    BundleValues values_;
    std::vector<TabPickerButtonView*> tabButtons_;
    QScrollArea* scrollArea_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* copyright_ = nullptr;
    QLabel* website_ = nullptr;
};

} // namespace velorametrics
