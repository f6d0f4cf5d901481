// Opens the system's file manager on a file's folder, with the file selected where it can.
#pragma once

#include <QString>

class ShowInFolder
{
public:
    // Windows' Explorer opens the folder with the file selected; elsewhere the desktop's file
    // manager opens the folder. False when nothing could be started.
    static bool show(const QString& fileName);
    // What the window says when show() could start nothing: "无法打开文件夹：" and the folder.
    static QString failureText(const QString& fileName);
};
