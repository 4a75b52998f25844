#pragma once
class QWidget;
void ApplyLanguage(QWidget *frm);
