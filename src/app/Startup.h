#pragma once
class Form2;
// Connects the parts of the program that hang off the main window (pictures,
// texts, setup, printing, projects) to its controls. Called once, before Form_Load.
void InstallSubsystems(Form2 &w);
