import type { ReactNode } from 'react';
import { ModalFrame } from './ModalFrame';

export interface ConfirmRemovalDialogProps {
  title: string;
  question: ReactNode;
  /** The confirming button's text: "Delete", "Remove". */
  confirmText: string;
  onConfirm: () => void;
  onClose: () => void;
  /** Where focus goes once what opened this is gone with what it removed. */
  fallbackFocus: () => HTMLElement | null | undefined;
}

/** Asks before something is removed for good; the backdrop and Escape deliberately do nothing. */
export function ConfirmRemovalDialog({ title, question, confirmText, onConfirm, onClose, fallbackFocus }: ConfirmRemovalDialogProps) {
  return (
    <ModalFrame title={title} onClose={onClose} closesOnEscape={false} fallbackFocus={fallbackFocus} description={<p>{question}</p>}>
      <div className="form-actions">
        <button type="button" onClick={onClose}>
          Cancel
        </button>
        <button type="button" className="delete-confirm-button" onClick={onConfirm}>
          {confirmText}
        </button>
      </div>
    </ModalFrame>
  );
}
