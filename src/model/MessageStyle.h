#pragma once
// Message-box style flags and results, with their classic values: what the
// model's decisions (a print job's warnings and questions) name, and what the
// dialog seam shows and answers.

namespace seam {

// Message-box style flags and results, with their classic values.
enum MsgStyle : int {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
};
enum MsgResult : int {
    vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7,
};

} // namespace seam
