// CommonDialogs: the records the file and colour dialogs are shown with, and their results.
#include "dialogs.hpp"

#include "media.hpp"

namespace orvel::player {
namespace {

bool fileDialog(FileDialogAnswer (DialogPort::*show)(const OpenFileNameRecord&), DialogPort& dialogs,
                FileDialogRequest& request) {
    const FileDialogAnswer answer = (dialogs.*show)(openFileNameRecord(request));
    request.fileName = mciReturnText(answer.fileBuffer);
    request.fileTitle = mciReturnText(answer.fileTitleBuffer);
    return answer.confirmed;
}

}  // namespace

std::string dialogFilter(std::string_view filter) {
    std::string converted(filter);
    for (char& c : converted) {
        if (c == '|') c = '\0';
    }
    converted.append(2, '\0');
    return converted;
}

OpenFileNameRecord openFileNameRecord(const FileDialogRequest& request) {
    OpenFileNameRecord record;
    record.filter = dialogFilter(request.filter);
    record.initialDir = request.initialDir;
    record.title = request.title;
    record.defaultExt = request.defaultExt;
    return record;
}

bool openFileDialog(DialogPort& dialogs, FileDialogRequest& request) {
    return fileDialog(&DialogPort::getOpenFileName, dialogs, request);
}

bool saveFileDialog(DialogPort& dialogs, FileDialogRequest& request) {
    return fileDialog(&DialogPort::getSaveFileName, dialogs, request);
}

std::int32_t ColorChooser::chooseColor(DialogPort& dialogs, bool minusOneOnCancel) {
    ChooseColorRecord record;
    record.customColors = customColors_;
    const std::optional<ChooseColorAnswer> answer = dialogs.chooseColor(record);
    if (!answer) return minusOneOnCancel ? -1 : 0;
    customColors_ = answer->customColors;
    return static_cast<std::int32_t>(answer->color);
}

}  // namespace orvel::player
