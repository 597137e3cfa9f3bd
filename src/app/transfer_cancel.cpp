/*
 * A button that hands its click to the form's transfer and shows itself only while the job given
 * to Follow() is busy.
 */
#include "transfer_cancel.h"

#include "transfer/job.h"
#include "transfer_job.h"

TransferCancelButton::TransferCancelButton(TForm1& form, QWidget* page) : QPushButton("Cancel", page) {
  setObjectName("CancelTransferButton");
  setProperty("Tag", 0);
  setAccessibleName("Cancel the transfer");
  setToolTip("Stop the upload or the dump request; the bank stays as it is");
  // It keeps its place while hidden, so that showing it moves nothing.
  QSizePolicy keep = sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  setSizePolicy(keep);
  hide();
  // form.Transfer is read at the click: the page creates this button before
  // ConnectTransferHandlers() makes the transfer.
  connect(this, &QPushButton::clicked, this, [&form] { form.Transfer->Cancel(form); });
}

void TransferCancelButton::Follow(const transfer::Job& job) { setVisible(job.Busy()); }
