#pragma once

#include "bean/Asset.h"

#include <QCoroTask>
#include <QPointer>
#include <functional>

class QWidget;

// The one place an account is deleted or opened for editing from.
class AssetHelper {
public:
    // Warns, asks for the typed code, deletes on the server, then locally
    // with the account's bills, and tells the screens.
    static void delete_(QWidget* context, const Asset& asset, std::function<void()> successCallback = {});
    static void showDeleteConfirmDialog(QWidget* context, const Asset& asset, std::function<void()> successCallback);
    // The form that fits the account's kind; nothing for other kinds.
    static void gotoEdit(QWidget* context, const Asset& asset);
    // The detail page of a credit card or of a funds, prepaid or investment
    // account; nothing for other kinds.
    static void gotoDetail(QWidget* context, const Asset& asset);
    // Hides a shown account or shows a hidden one on the server, behind the
    // loading dialog; once the server took it, stores it and tells the lists.
    static QCoro::Task<> toggleVisible(QWidget* context, Asset asset);
    // The server changed balances behind the stored ones (it removed bills):
    // the asset screens shown ask it at once, and any opened later asks it
    // too instead of trusting the last refresh.
    static void refreshForce();

private:
    static QCoro::Task<> _doDelete(Asset asset, std::function<void()> successCallback);
    // False, with nothing announced, when the local rows could not be removed.
    static bool _afterDelete(const Asset& asset, const std::function<void()>& successCallback);
};
